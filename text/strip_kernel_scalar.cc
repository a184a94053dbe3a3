// The portable kernel: always available, and the tail of the wider ones.
#include "text/strip_block_mask.h"
#include "text/strip_quote_marks_kernels.h"

namespace pryzmol::text_internal {

std::size_t StripScalar(const char* in, std::size_t size, char* out, bool& after_quote_marker) {
  char* next = out;
  bool after = after_quote_marker;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = in[i];
    const bool drop = c == kQuoteMarker || c == kDropMark || (c == kSpace && after);
    // Writing every byte and advancing conditionally keeps the loop free of
    // branches that random text would mispredict.
    *next = c;
    next += drop ? 0 : 1;
    after = c == kQuoteMarker;
  }
  after_quote_marker = after;
  return static_cast<std::size_t>(next - out);
}

}  // namespace pryzmol::text_internal
