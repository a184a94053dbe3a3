// Whether a line holds a unit that may show it was laid out rather than
// wrapped: a tab, a '|', a ':' or a space after a space. Joining asks it only
// of the lines it holds beside others in a paragraph, once each, so that
// lines that stand alone (as most do in quoted mail whose depth changes
// often) cost nothing for it, and a line of plain prose need not be read
// again by each layout rule. Internal to text/.
#ifndef PRYZMOL_TEXT_LAYOUT_MARKS_H_
#define PRYZMOL_TEXT_LAYOUT_MARKS_H_

#include <cstddef>
#include <string_view>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace pryzmol::text_internal {

template <typename CharT>
bool HasLayoutMark(std::basic_string_view<CharT> line) {
  const auto is_mark = [](CharT unit) { return unit == '\t' || unit == '|' || unit == ':'; };
#if defined(__x86_64__)
  if constexpr (sizeof(CharT) == 1) {
    if (line.size() >= 17) {
      const __m128i space = _mm_set1_epi8(' ');
      const __m128i tab = _mm_set1_epi8('\t');
      const __m128i bar = _mm_set1_epi8('|');
      const __m128i colon = _mm_set1_epi8(':');
      __m128i found = _mm_setzero_si128();
      // Each 16 bytes beside the same 16 a byte on, which shows a space
      // after a space in one compare; the last window ends a byte before
      // the line, so the last byte is looked at on its own.
      for (std::size_t at = 0;; at += 16) {
        if (at + 17 > line.size()) at = line.size() - 17;
        const auto* here = reinterpret_cast<const __m128i*>(line.data() + at);
        const __m128i v = _mm_loadu_si128(here);
        const __m128i after =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at + 1));
        const __m128i marks = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, bar)), _mm_cmpeq_epi8(v, colon));
        const __m128i pairs = _mm_and_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(after, space));
        found = _mm_or_si128(found, _mm_or_si128(marks, pairs));
        if (at + 17 == line.size()) break;
      }
      return _mm_movemask_epi8(found) != 0 || is_mark(line.back());
    }
  }
#endif
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (is_mark(line[i]) || (line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ')) {
      return true;
    }
  }
  return false;
}

}  // namespace pryzmol::text_internal

#endif  // PRYZMOL_TEXT_LAYOUT_MARKS_H_
