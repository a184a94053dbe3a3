// Display servers that never answer, for the tests of the bounds on reaching
// the desktop: listening sockets that nobody reads. The kernel completes each
// connection into the backlog, so a client gets in and then hears nothing,
// like a client of an XWayland that has not finished starting.
#ifndef PRYZMOL_TESTING_SILENT_SERVER_H_
#define PRYZMOL_TESTING_SILENT_SERVER_H_

#include <string>

namespace pryzmol::testing {

struct SilentServer {
  int socket = -1;   // closing it ends the server
  std::string name;  // for DISPLAY (":N") or WAYLAND_DISPLAY (a path)
};

// At the first free local X display number from 600 on (Linux's abstract
// socket, which needs no folder); socket -1 when none was free.
SilentServer SilentX11Display();

// At `path`, a Wayland compositor's socket.
SilentServer SilentWaylandDisplay(const std::string& path);

}  // namespace pryzmol::testing

#endif  // PRYZMOL_TESTING_SILENT_SERVER_H_
