// A display server and a compositor that never answer, for the clipboard
// cleaner's end-to-end test:
//   silent_display WAYLAND_SOCKET_PATH
// prints the DISPLAY and the WAYLAND_DISPLAY to use, one a line, and keeps
// both silent until its standard input closes.
#include <unistd.h>

#include <iostream>

#include "testing/silent_server.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const auto x11 = pryzmol::testing::SilentX11Display();
  const auto wayland = pryzmol::testing::SilentWaylandDisplay(argv[1]);
  if (x11.socket < 0 || wayland.socket < 0) return 1;
  std::cout << x11.name << '\n' << wayland.name << std::endl;
  char ignored = 0;
  while (read(STDIN_FILENO, &ignored, 1) > 0) {
  }
  unlink(argv[1]);
  return 0;
}
