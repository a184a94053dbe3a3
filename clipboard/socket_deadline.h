// Bounds everything a blocking client library does on one socket: when the
// deadline passes first, the socket is shut down, and every wait on it (XCB's
// connection setup and replies, libwayland's round trips) returns at once with
// a broken connection. For display servers that accept a connection and then
// never answer, such as an XWayland that has not finished starting.
#ifndef PRYZMOL_CLIPBOARD_SOCKET_DEADLINE_H_
#define PRYZMOL_CLIPBOARD_SOCKET_DEADLINE_H_

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pryzmol::clipboard {

class SocketDeadline {
 public:
  // Watches `socket` (which the caller keeps open and owns) until `deadline`
  // or until this object ends; nothing at all for time_point::max().
  SocketDeadline(int socket, std::chrono::steady_clock::time_point deadline);
  ~SocketDeadline();
  SocketDeadline(const SocketDeadline&) = delete;
  SocketDeadline& operator=(const SocketDeadline&) = delete;

  // Whether the deadline came first and the socket was shut down.
  bool Passed();

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool over_ = false;
  bool passed_ = false;
  std::thread watcher_;
};

}  // namespace pryzmol::clipboard

#endif  // PRYZMOL_CLIPBOARD_SOCKET_DEADLINE_H_
