#include "cli/strip_stream.h"

#include <cerrno>
#include <string_view>

#include "cli/byte_io.h"

namespace pryzmol::cli {

StreamStatus StripStream(int in_fd, int out_fd, QuoteMarkStripper& stripper,
                         std::span<char> in_buffer, std::span<char> out_buffer) {
  for (;;) {
    const std::ptrdiff_t got = ReadSome(in_fd, in_buffer.data(), in_buffer.size());
    if (got == 0) return {};
    if (got < 0) return {StreamStatus::kReadFailed, errno};
    const std::size_t kept = stripper.Strip(
        std::string_view(in_buffer.data(), static_cast<std::size_t>(got)), out_buffer.data());
    if (!WriteAll(out_fd, out_buffer.data(), kept)) return {StreamStatus::kWriteFailed, errno};
  }
}

}  // namespace pryzmol::cli
