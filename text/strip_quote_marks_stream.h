// Quote-marker removal for a byte stream that arrives in pieces.
//
// Feeding a text through one QuoteMarkStripper in chunks of any sizes gives
// the same bytes as StripQuoteMarks on the whole text: the stripper keeps the
// one bit that crosses a chunk boundary, whether the last byte was a '>'
// (whose space, if it starts the next chunk, still goes).
#ifndef PRYZMOL_TEXT_STRIP_QUOTE_MARKS_STREAM_H_
#define PRYZMOL_TEXT_STRIP_QUOTE_MARKS_STREAM_H_

#include <cstddef>
#include <string_view>

namespace pryzmol {

class QuoteMarkStripper {
 public:
  // Writes the kept bytes of `chunk` to `out` and returns how many there are.
  // `out` must have room for chunk.size() bytes and must not overlap `chunk`.
  std::size_t Strip(std::string_view chunk, char* out);

 private:
  bool after_quote_marker_ = false;
};

}  // namespace pryzmol

#endif  // PRYZMOL_TEXT_STRIP_QUOTE_MARKS_STREAM_H_
