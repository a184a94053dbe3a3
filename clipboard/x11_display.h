// Connects to the X display named by DISPLAY as xcb_connect does (the same
// sockets, the same cookie from the XAUTHORITY file), but gives up at a
// deadline: xcb_connect waits for the server's greeting without end, and an
// XWayland that accepted the connection and never finished starting keeps it
// waiting for good.
#ifndef PRYZMOL_CLIPBOARD_X11_DISPLAY_H_
#define PRYZMOL_CLIPBOARD_X11_DISPLAY_H_

#include <xcb/xcb.h>

#include <chrono>
#include <memory>

namespace pryzmol::clipboard::x11 {

using XcbConnection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

struct DisplayConnection {
  XcbConnection connection{nullptr, &xcb_disconnect};
  xcb_screen_t* screen = nullptr;  // DISPLAY's screen, owned by the connection
};

// Nothing when DISPLAY names no display, the server refuses us, or it has
// not greeted us by `deadline`.
DisplayConnection ConnectToDisplay(std::chrono::steady_clock::time_point deadline);

}  // namespace pryzmol::clipboard::x11

#endif  // PRYZMOL_CLIPBOARD_X11_DISPLAY_H_
