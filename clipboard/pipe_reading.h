// Reading what another program writes into a pipe, without waiting on it for
// ever: the Wayland way of handing over a selection's data.
#ifndef PRYZMOL_CLIPBOARD_PIPE_READING_H_
#define PRYZMOL_CLIPBOARD_PIPE_READING_H_

#include <chrono>
#include <optional>
#include <string>

namespace pryzmol::clipboard {

// Everything written into `fd` until the writer closes it; nothing when the
// writer falls silent for `patience`, is not done by `deadline`, or the pipe
// breaks. Closes `fd`.
std::optional<std::string> ReadToEnd(int fd, std::chrono::milliseconds patience,
                                     std::chrono::steady_clock::time_point deadline);

}  // namespace pryzmol::clipboard

#endif  // PRYZMOL_CLIPBOARD_PIPE_READING_H_
