// What the program needs to know of the X11 clipboard as it ends, asked
// straight of the X server on Qt's own connection.
#ifndef PRYZMOL_UI_QT_X11_CLIPBOARD_OWNER_H_
#define PRYZMOL_UI_QT_X11_CLIPBOARD_OWNER_H_

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace pryzmol::ui::qt::x11 {

// The window that owns the clipboard, when it is one of this connection's
// own windows; nothing when another program (or nobody) owns it.
std::optional<std::uint32_t> OwnClipboardWindow(xcb_connection_t* connection);

// Whether a clipboard manager (freedesktop's CLIPBOARD_MANAGER) is running.
bool ClipboardManagerRuns(xcb_connection_t* connection);

}  // namespace pryzmol::ui::qt::x11

#endif  // PRYZMOL_UI_QT_X11_CLIPBOARD_OWNER_H_
