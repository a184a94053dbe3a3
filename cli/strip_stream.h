// Copies one input to the output with quote markers removed, chunk by chunk,
// so that memory stays flat however large the input is.
#ifndef PRYZMOL_CLI_STRIP_STREAM_H_
#define PRYZMOL_CLI_STRIP_STREAM_H_

#include <cstddef>
#include <span>

#include "text/strip_quote_marks_stream.h"

namespace pryzmol::cli {

// Large enough that a system call is rare, small enough that input and
// output stay in the processor's second-level cache.
inline constexpr std::size_t kChunkBytes = std::size_t{128} << 10;

struct StreamStatus {
  enum Outcome { kDone, kReadFailed, kWriteFailed };
  Outcome outcome = kDone;
  int error = 0;  // errno value for the failures
};

// Reads `in_fd` to its end in pieces of at most in_buffer.size() bytes and
// writes the kept bytes to `out_fd`. `stripper` carries the state across
// pieces and across calls, so several inputs join into one text.
// `out_buffer` must be at least as large as `in_buffer`.
StreamStatus StripStream(int in_fd, int out_fd, QuoteMarkStripper& stripper,
                         std::span<char> in_buffer, std::span<char> out_buffer);

}  // namespace pryzmol::cli

#endif  // PRYZMOL_CLI_STRIP_STREAM_H_
