// Reads the Wayland clipboard's or primary selection's text as a paste does,
// on a connection of its own through the compositor's data-control, so that
// the wait for the owner can be bounded and held off any window's thread.
#ifndef PRYZMOL_CLIPBOARD_WAYLAND_TEXT_READER_H_
#define PRYZMOL_CLIPBOARD_WAYLAND_TEXT_READER_H_

#include <chrono>
#include <optional>

#include "clipboard/text_forms.h"

namespace pryzmol::clipboard::wayland {

enum class Selection { kClipboard, kPrimary };

// Gives up at `deadline`, however slowly the owner writes. Nothing when there
// is no compositor, or it offers no data-control that reports `selection`
// (the primary selection needs its second version).
std::optional<TextRead> ReadSelectionText(Selection selection,
                                          std::chrono::steady_clock::time_point deadline);

}  // namespace pryzmol::clipboard::wayland

#endif  // PRYZMOL_CLIPBOARD_WAYLAND_TEXT_READER_H_
