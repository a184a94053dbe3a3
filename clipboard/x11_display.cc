/*
 * Opens the socket to the X server itself and hands it to xcb only once it is connected, so that
 * connecting and the greeting can each be held to the caller's deadline. ConnectToDisplay parses
 * DISPLAY, goes through ConnectLocal or ConnectTcp, has FindCookie look up the credentials, and
 * lets xcb exchange the greeting under a SocketDeadline. The cookie has to come after the socket:
 * a host name may resolve to several addresses, and the one that answered decides which entry
 * fits.
 */
#include "clipboard/x11_display.h"

#include <X11/Xauth.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "clipboard/socket_deadline.h"

namespace pryzmol::clipboard::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// The protocol's address families for the XAUTHORITY file, as X11/X.h
// numbers them; Xauth.h has the local one.
constexpr unsigned short kFamilyInternet = 0;
constexpr unsigned short kFamilyInternet6 = 6;

// A connected socket, or -1.
int ConnectSocket(const sockaddr* address, socklen_t length, Clock::time_point deadline) {
  // Non-blocking, so that a slow connect returns EINPROGRESS at once and the waiting is left to
  // poll, which takes a timeout.
  const int fd = socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (connect(fd, address, length) == 0) return fd;
  if (errno == EINPROGRESS) {
    pollfd writable{.fd = fd, .events = POLLOUT, .revents = 0};
    // Whole milliseconds, rounded toward zero: with 0.6 ms left this is 0 and counts as too late.
    // The check for a positive value also keeps a negative one from poll, which would take it as
    // no timeout.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Writable only means that the attempt has ended, and a refused one ends too; SO_ERROR tells
    // which it was.
    int error = 0;
    socklen_t error_length = sizeof error;
    if (left > 0 && poll(&writable, 1, static_cast<int>(left)) == 1 &&
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &error_length) == 0 && error == 0) {
      return fd;
    }
  }
  close(fd);
  return -1;
}

// The local server's socket: Linux's abstract name first, then the file, as
// libxcb tries them.
int ConnectLocal(int display, Clock::time_point deadline) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte. The zeroed address already has it, so the path
    // goes in one byte later.
    const std::size_t start = abstract ? 1 : 0;
    if (start + path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path + start, path.data(), path.size());
    // The length is part of an abstract name, so no trailing zero may be counted there, while a
    // file's path includes its own. For display 0 the path has 17 bytes and both forms come to 18
    // past the offset.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start +
                                               path.size() + (abstract ? 0 : 1));
    const int fd = ConnectSocket(reinterpret_cast<const sockaddr*>(&address), length, deadline);
    if (fd >= 0) return fd;
  }
  return -1;
}

// The address is kept for the cookie's lookup. Nothing here closes the descriptor; whoever takes
// it must.
struct Remote {
  int fd = -1;
  sockaddr_storage address{};
};

// Display 1 is TCP port 6001. The addresses are tried in the resolver's order under one shared
// deadline, so a slow one leaves less time for the next.
Remote ConnectTcp(const std::string& host, int display, Clock::time_point deadline) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(6000 + display).c_str(), &hints, &found) != 0) {
    return {};
  }
  Remote remote;
  for (const addrinfo* each = found; each && remote.fd < 0; each = each->ai_next) {
    remote.fd = ConnectSocket(each->ai_addr, each->ai_addrlen, deadline);
    if (remote.fd >= 0) std::memcpy(&remote.address, each->ai_addr, each->ai_addrlen);
  }
  freeaddrinfo(found);
  if (remote.fd >= 0) {
    // Requests are small and often wait for a reply; without this they could be held back to be
    // sent together.
    const int on = 1;
    setsockopt(remote.fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  return remote;
}

// The XAUTHORITY file's entry for a server, found by the address it was
// reached at, as libxcb looks it up.
struct Cookie {
  std::string name, data;
};
std::optional<Cookie> FindCookie(const sockaddr_storage* tcp_address, int display) {
  // Stays local for a Unix socket and also for TCP over loopback (IPv4's whole 127 block, or ::1),
  // where the entry is filed under this machine's host name.
  unsigned short family = FamilyLocal;
  std::string address;
  if (tcp_address && tcp_address->ss_family == AF_INET) {
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(tcp_address);
    const auto* bytes = reinterpret_cast<const char*>(&ipv4->sin_addr);
    if (static_cast<unsigned char>(bytes[0]) != 127) {
      family = kFamilyInternet;
      address.assign(bytes, 4);
    }
  } else if (tcp_address && tcp_address->ss_family == AF_INET6) {
    const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(tcp_address);
    if (!IN6_IS_ADDR_LOOPBACK(&ipv6->sin6_addr)) {
      family = kFamilyInternet6;
      address.assign(reinterpret_cast<const char*>(&ipv6->sin6_addr), 16);
    }
  }
  if (family == FamilyLocal) {
    // The last byte is kept out of gethostname's reach, so a name cut short still ends in a zero.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) return std::nullopt;
    address = host;
  }
  const std::string number = std::to_string(display);
  char kind[] = "MIT-MAGIC-COOKIE-1";
  char* kinds[] = {kind};
  const int kind_lengths[] = {static_cast<int>(std::strlen(kind))};
  Xauth* entry = XauGetBestAuthByAddr(family, static_cast<unsigned short>(address.size()),
                                      address.data(), static_cast<unsigned short>(number.size()),
                                      number.data(), 1, kinds, kind_lengths);
  if (!entry) return std::nullopt;
  // Built with explicit lengths, as the data is binary and may hold zero bytes, and copied before
  // the entry is freed.
  Cookie cookie{std::string(entry->name, entry->name_length),
                std::string(entry->data, entry->data_length)};
  XauDisposeAuth(entry);
  return cookie;
}

}  // namespace

DisplayConnection ConnectToDisplay(Clock::time_point deadline) {
  // Too late already (another way in took the time): not even a fast server
  // gets asked, so that the outcome does not hang on who is quicker.
  if (Clock::now() >= deadline) return {};
  char* parsed_host = nullptr;
  int display = 0;
  int screen_number = 0;
  if (!xcb_parse_display(nullptr, &parsed_host, &display, &screen_number)) return {};
  const std::string host = parsed_host;
  std::free(parsed_host);

  int fd = -1;
  std::optional<Cookie> cookie;
  // ":0" and "unix:0" are local; "somehost:0" goes over TCP.
  if (host.empty() || host == "unix") {
    fd = ConnectLocal(display, deadline);
    if (fd >= 0) cookie = FindCookie(nullptr, display);
  } else {
    const Remote remote = ConnectTcp(host, display, deadline);
    fd = remote.fd;
    if (fd >= 0) cookie = FindCookie(&remote.address, display);
  }
  if (fd < 0) return {};

  // Only points into the cookie's strings, so the cookie must live until xcb_connect_to_fd has
  // returned. Without a cookie the server is still asked, just with no credentials.
  xcb_auth_info_t auth{};
  if (cookie) {
    auth = {static_cast<int>(cookie->name.size()), cookie->name.data(),
            static_cast<int>(cookie->data.size()), cookie->data.data()};
  }
  DisplayConnection result;
  {
    const SocketDeadline bound(fd, deadline);
    result.connection.reset(xcb_connect_to_fd(fd, cookie ? &auth : nullptr));
  }
  // xcb reports a failed greeting through the connection's error state, not a null pointer.
  // Returning early disconnects it through the result's deleter.
  if (xcb_connection_has_error(result.connection.get())) return {};
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(result.connection.get()));
  // ":0.1" takes one step. A number past the last screen leaves rem at 0, and the connection is
  // given up.
  for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return {};
  result.screen = screens.data;
  return result;
}

}  // namespace pryzmol::clipboard::x11
