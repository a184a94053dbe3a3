#include "clipboard/socket_deadline.h"

#include <sys/socket.h>
#include <unistd.h>

namespace pryzmol::clipboard {

SocketDeadline::SocketDeadline(int socket, std::chrono::steady_clock::time_point deadline) {
  if (deadline == std::chrono::steady_clock::time_point::max()) return;
  // A copy of its own: the library may close the socket while this waits,
  // and the number may then name another file.
  const int watched = dup(socket);
  if (watched < 0) return;
  watcher_ = std::thread([this, watched, deadline] {
    std::unique_lock lock(mutex_);
    if (!done_.wait_until(lock, deadline, [this] { return over_; })) {
      shutdown(watched, SHUT_RDWR);
      passed_ = true;
    }
    close(watched);
  });
}

SocketDeadline::~SocketDeadline() {
  {
    std::lock_guard lock(mutex_);
    over_ = true;
  }
  done_.notify_one();
  if (watcher_.joinable()) watcher_.join();
}

bool SocketDeadline::Passed() {
  std::lock_guard lock(mutex_);
  return passed_;
}

}  // namespace pryzmol::clipboard
