/*
 * Runs a read, transform and write loop over one input until it ends or either side fails.
 * Stripping and cleaning share that loop and differ in the transform, which fills a fixed buffer
 * for the one and a growing string for the other. State between pieces lives in the stripper or
 * cleaner, so inputs go through in order and the cleaner is finished once, after the last.
 */
#include "cli/strip_stream.h"

#include <cerrno>
#include <cstddef>
#include <string>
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
    // The view points into a buffer that the next piece overwrites, so it is written out in full
    // before the loop reads again.
    const std::string_view kept =
        transform(std::string_view(in_buffer.data(), static_cast<std::size_t>(got)));
    if (!WriteAll(out_fd, kept.data(), kept.size())) return {StreamStatus::kWriteFailed, errno};
  }
}

// The buffer only grows, so that its bytes are filled once, not for every
// piece.
void MakeRoom(std::string& buffer, std::size_t size) {
  if (buffer.size() < size) buffer.resize(size);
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
    // Asked anew for each piece, since bytes held from earlier ones may come out with it; the
    // pointer is taken afterwards because growing can move the buffer.
    MakeRoom(out, cleaner.MostOutput(piece.size()));
    return std::string_view(out.data(), cleaner.Clean(piece, out.data()));
  });
}

StreamStatus FinishCleaning(int out_fd, QuotedTextCleaner<char>& cleaner, std::string& out) {
  MakeRoom(out, cleaner.MostOutput(0));
  // Finish fills the buffer while the arguments are evaluated, so the bytes are in place before
  // WriteAll starts.
  if (!WriteAll(out_fd, out.data(), cleaner.Finish(out.data()))) {
    return {StreamStatus::kWriteFailed, errno};
  }
  return {};
}

}  // namespace pryzmol::cli
