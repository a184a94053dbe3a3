// Copies one input to the output with quote markers removed, chunk by chunk,
// so that memory stays flat however large the input is.
#ifndef PRYZMOL_CLI_STRIP_STREAM_H_
#define PRYZMOL_CLI_STRIP_STREAM_H_

#include <cstddef>
#include <span>
#include <string>

#include "text/quoted_text_cleaner.h"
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

// The same with the cleaning options. What a piece leaves undecided (the end
// of a line, until the next line tells whether it is joined) waits in
// `cleaner`; `out` is room for the output, kept from call to call so that it
// is made once, not for every piece.
StreamStatus CleanStream(int in_fd, int out_fd, QuotedTextCleaner<char>& cleaner,
                         std::span<char> in_buffer, std::string& out);

// Writes what `cleaner` still holds once the whole text has gone through.
StreamStatus FinishCleaning(int out_fd, QuotedTextCleaner<char>& cleaner, std::string& out);

}  // namespace pryzmol::cli

#endif  // PRYZMOL_CLI_STRIP_STREAM_H_
