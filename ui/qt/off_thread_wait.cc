#include "ui/qt/off_thread_wait.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace pryzmol::ui::qt {
namespace {

using Clock = std::chrono::steady_clock;

// What the reading thread hands over. Shared, because the window may stop
// waiting (and return) long before the thread is done.
struct Handover {
  Handover() : wake_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Handover() {
    if (wake_fd >= 0) close(wake_fd);
  }
  Handover(const Handover&) = delete;
  Handover& operator=(const Handover&) = delete;

  void Deliver(std::optional<clipboard::TextRead> read) {
    {
      const std::lock_guard lock(mutex);
      result = std::move(read);
      arrived = Clock::now();
      done = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_fd, &one, sizeof one);
  }

  const int wake_fd;
  std::mutex mutex;
  bool done = false;
  std::optional<clipboard::TextRead> result;
  Clock::time_point arrived;
};

WaitedRead Outcome(std::optional<clipboard::TextRead> read) {
  if (!read) return {WaitedRead::Status::kNoReader, {}};
  return {WaitedRead::Status::kRead, std::move(*read)};
}

}  // namespace

WaitedRead WaitOffThread(BoundedTextRead read, std::chrono::milliseconds bound) {
  const Clock::time_point deadline = Clock::now() + bound;
  auto handover = std::make_shared<Handover>();
  if (handover->wake_fd < 0) return Outcome(read(deadline));

  // Detached: the program must be able to end at once, and the thread, which
  // touches nothing but its own connection and the handover, ends by the
  // deadline anyway.
  std::thread([handover, read = std::move(read), deadline] {
    handover->Deliver(read(deadline));
  }).detach();

  QEventLoop loop;
  bool ended_by_us = false;
  const auto end = [&loop, &ended_by_us] {
    ended_by_us = true;
    loop.quit();
  };
  QSocketNotifier woken(static_cast<qintptr>(handover->wake_fd), QSocketNotifier::Read);
  QObject::connect(&woken, &QSocketNotifier::activated, &loop, end);
  QTimer bound_timer;
  bound_timer.setSingleShot(true);
  bound_timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&bound_timer, &QTimer::timeout, &loop, end);
  bound_timer.start(bound);
  // Quitting everything (Koniec, the close box) ends this loop too.
  loop.exec();

  const std::lock_guard lock(handover->mutex);
  if (!ended_by_us || !handover->done || handover->arrived > deadline) return {};
  return Outcome(std::move(handover->result));
}

}  // namespace pryzmol::ui::qt
