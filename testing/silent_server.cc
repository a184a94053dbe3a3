#include "testing/silent_server.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace pryzmol::testing {
namespace {

// A listening Unix socket at `path` (abstract when `abstract`), or -1.
int Listen(const std::string& path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t start = abstract ? 1 : 0;
  if (start + path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path + start, path.data(), path.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + path.size() +
                                             (abstract ? 0 : 1));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(fd, 64) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

SilentServer SilentX11Display() {
  for (int number = 600; number < 700; ++number) {
    // A display of that number with a socket file only would still be found
    // first by its file: skip those too.
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    if (access(path.c_str(), F_OK) == 0) continue;
    const int fd = Listen(path, true);
    if (fd >= 0) return {fd, ":" + std::to_string(number)};
  }
  return {};
}

SilentServer SilentWaylandDisplay(const std::string& path) {
  return {Listen(path, false), path};
}

}  // namespace pryzmol::testing
