// Reading what another program writes into a pipe, without waiting on it for
// ever: the Wayland way of handing over a selection's data.
#ifndef PRYZMOL_CLIPBOARD_PIPE_READING_H_
#define PRYZMOL_CLIPBOARD_PIPE_READING_H_

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "clipboard/text_forms.h"

namespace pryzmol::clipboard {

// Everything written into `fd` until the writer closes it; nothing when the
// writer falls silent for `patience`, is not done by `deadline`, or the pipe
// breaks. Closes `fd`.
std::optional<std::string> ReadToEnd(int fd, std::chrono::milliseconds patience,
                                     std::chrono::steady_clock::time_point deadline);

// The text that the writer of `fd` hands over in `form`, as UTF-8, however
// slowly it writes until `deadline`; kNoAnswer when it is not done by then,
// the pipe breaks or `fd` is no pipe (-1). Closes `fd`.
TextRead ReadTextToEnd(int fd, std::string_view form,
                       std::chrono::steady_clock::time_point deadline);

}  // namespace pryzmol::clipboard

#endif  // PRYZMOL_CLIPBOARD_PIPE_READING_H_
