// The rule one code unit at a time, for units of any width: the tail of every
// 8-bit kernel, and the whole of the UTF-16 and wide-text path.
#ifndef PRYZMOL_TEXT_STRIP_UNIT_LOOP_H_
#define PRYZMOL_TEXT_STRIP_UNIT_LOOP_H_

#include <cstddef>

#include "text/strip_block_mask.h"

namespace pryzmol::text_internal {

// Writes the kept units of in[0, size) from `next` on and returns the end of
// what it wrote; `after` says whether the unit before `in` was a '>', and on
// return the same of the last unit. Bitwise, not logical, operators and a
// conditional advance keep the loop free of branches, which quoted text would
// mispredict.
template <typename CharT>
inline CharT* StripUnitByUnit(const CharT* in, std::size_t size, CharT* next, bool& after) {
  for (std::size_t i = 0; i < size; ++i) {
    const CharT c = in[i];
    const bool drop = (c == kQuoteMarker) | (c == kDropMark) | ((c == kSpace) & after);
    *next = c;
    next += drop ? 0 : 1;
    after = c == kQuoteMarker;
  }
  return next;
}

}  // namespace pryzmol::text_internal

#endif  // PRYZMOL_TEXT_STRIP_UNIT_LOOP_H_
