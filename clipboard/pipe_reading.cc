/*
 * Collects what a writer sends through a pipe until the writing end is closed, waiting with poll
 * so that silence cannot hold the caller for ever. ReadToEnd returns the whole content or nothing,
 * and ReadTextToEnd turns that into a status and UTF-8 text. A valid descriptor passed in is
 * closed here, whether or not the reading succeeds.
 */
#include "clipboard/pipe_reading.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

namespace pryzmol::clipboard {

std::optional<std::string> ReadToEnd(int fd, std::chrono::milliseconds patience,
                                     std::chrono::steady_clock::time_point deadline) {
  using Clock = std::chrono::steady_clock;
  std::optional<std::string> content(std::in_place);
  std::array<char, 64 * 1024> buffer{};
  for (;;) {
    const auto now = Clock::now();
    // With 500 ms of patience and 200 ms to the deadline the wait is 200 ms. Patience starts again
    // with each turn of the loop, the deadline does not.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::min(now + patience, deadline) - now);
    pollfd from_writer{.fd = fd, .events = POLLIN, .revents = 0};
    // Zero or less skips poll, for which a negative timeout means waiting without end.
    const int ready = left.count() > 0 ? poll(&from_writer, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    const ssize_t got = ready > 0 ? read(fd, buffer.data(), buffer.size()) : -1;
    if (got == 0) break;  // the whole of it
    // After a timeout no read has set errno, and an EINTR left from an earlier call would keep the
    // loop turning; hence the test of ready.
    if (got < 0 && ready > 0 && errno == EINTR) continue;
    if (got < 0) {  // the writer fell silent, ran out of time, or the pipe broke
      content.reset();
      break;
    }
    content->append(buffer.data(), static_cast<std::size_t>(got));
  }
  close(fd);
  return content;
}

TextRead ReadTextToEnd(int fd, std::string_view form,
                       std::chrono::steady_clock::time_point deadline) {
  if (fd < 0) return {TextRead::Status::kNoAnswer, {}};
  const auto patience = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  std::optional<std::string> text = ReadToEnd(fd, patience, deadline);
  // This tests for a missing result, not an empty one: a writer that closes without sending
  // anything still yields kText.
  if (!text) return {TextRead::Status::kNoAnswer, {}};
  return {TextRead::Status::kText, AsUtf8(form, std::move(*text))};
}

}  // namespace pryzmol::clipboard
