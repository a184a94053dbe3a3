// The three byte values of the rule, and the rule itself on bit masks of a
// 64-byte block, shared by the kernels.
#ifndef PRYZMOL_TEXT_STRIP_BLOCK_MASK_H_
#define PRYZMOL_TEXT_STRIP_BLOCK_MASK_H_

#include <cstdint>

namespace pryzmol::text_internal {

inline constexpr char kQuoteMarker = '>';
inline constexpr char kSpace = ' ';
inline constexpr char kDropMark = '\3';

// Bit i of each mask stands for byte i of the block. A space goes when the
// byte before it is '>', and for bit 0 that byte lies in the previous block:
// hence the carry in `after_quote_marker`, updated for the next block.
inline std::uint64_t RemovedBytes(std::uint64_t quote_markers, std::uint64_t drop_marks,
                                  std::uint64_t spaces, bool& after_quote_marker) {
  const std::uint64_t follows_marker = (quote_markers << 1) | (after_quote_marker ? 1u : 0u);
  after_quote_marker = (quote_markers >> 63) != 0;
  return quote_markers | drop_marks | (spaces & follows_marker);
}

}  // namespace pryzmol::text_internal

#endif  // PRYZMOL_TEXT_STRIP_BLOCK_MASK_H_
