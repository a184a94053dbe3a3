// The portable kernel: always available, and the tail of the wider ones.
#include <cstdint>
#include <cstring>

#include "text/strip_block_mask.h"
#include "text/strip_quote_marks_kernels.h"
#include "text/strip_unit_loop.h"

namespace pryzmol::text_internal {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Whether any of the eight bytes of `word` equals `byte`. The classic test is
// exact as a yes or no, whatever the byte order.
constexpr bool HasByte(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (kOnes * byte);
  return ((x - kOnes) & ~x & kHighBits) != 0;
}

}  // namespace

std::size_t StripScalar(const char* in, std::size_t size, char* out, bool& after_quote_marker) {
  char* next = out;
  bool after = after_quote_marker;
  std::size_t i = 0;
  // Eight bytes without '>' and code 3 pass whole, unless a carried '>'
  // takes their first byte; a space alone never goes.
  for (; size - i >= 8; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, in + i, 8);
    if (!HasByte(word, kQuoteMarker) && !HasByte(word, kDropMark) && !(after && in[i] == kSpace)) {
      std::memcpy(next, &word, 8);
      next += 8;
      after = false;
      continue;
    }
    next = StripUnitByUnit(in + i, 8, next, after);
  }
  next = StripUnitByUnit(in + i, size - i, next, after);
  after_quote_marker = after;
  return static_cast<std::size_t>(next - out);
}

}  // namespace pryzmol::text_internal
