#include "cli/strip_stream.h"

#include <cerrno>
#include <string_view>

#include "cli/byte_io.h"

namespace pryzmol::cli {
namespace {

// `transform` turns one piece read into the bytes to write.
template <typename Transform>
StreamStatus CopyTransformed(int in_fd, int out_fd, std::span<char> in_buffer,
                             Transform transform) {
  for (;;) {
    const std::ptrdiff_t got = ReadSome(in_fd, in_buffer.data(), in_buffer.size());
    if (got == 0) return {};
    if (got < 0) return {StreamStatus::kReadFailed, errno};
    const std::string_view kept =
        transform(std::string_view(in_buffer.data(), static_cast<std::size_t>(got)));
    if (!WriteAll(out_fd, kept.data(), kept.size())) return {StreamStatus::kWriteFailed, errno};
  }
}

}  // namespace

StreamStatus StripStream(int in_fd, int out_fd, QuoteMarkStripper& stripper,
                         std::span<char> in_buffer, std::span<char> out_buffer) {
  return CopyTransformed(in_fd, out_fd, in_buffer, [&](std::string_view piece) {
    return std::string_view(out_buffer.data(), stripper.Strip(piece, out_buffer.data()));
  });
}

StreamStatus CleanStream(int in_fd, int out_fd, QuotedTextCleaner<char>& cleaner,
                         std::span<char> in_buffer, std::string& out) {
  return CopyTransformed(in_fd, out_fd, in_buffer, [&](std::string_view piece) {
    out.clear();
    cleaner.Clean(piece, out);
    return std::string_view(out);
  });
}

StreamStatus FinishCleaning(int out_fd, QuotedTextCleaner<char>& cleaner, std::string& out) {
  out.clear();
  cleaner.Finish(out);
  if (!WriteAll(out_fd, out.data(), out.size())) return {StreamStatus::kWriteFailed, errno};
  return {};
}

}  // namespace pryzmol::cli
