/*
 * Passes a chunk to the kernel that ChosenKernel picks, together with the stripper's carried
 * state.
 */
#include "text/strip_quote_marks_stream.h"

#include "text/strip_quote_marks_kernels.h"

namespace pryzmol {

std::size_t QuoteMarkStripper::Strip(std::string_view chunk, char* out) {
  return text_internal::ChosenKernel().strip(chunk.data(), chunk.size(), out, after_quote_marker_);
}

}  // namespace pryzmol
