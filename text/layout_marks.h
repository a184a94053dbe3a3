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
inline bool HasLayoutMark(std::basic_string_view<CharT> line) {
  const auto is_mark = [](CharT unit) { return unit == '\t' || unit == '|' || unit == ':'; };
#if defined(__x86_64__)
  if constexpr (sizeof(CharT) == 1) {
    if (line.size() > 16) {
      const __m128i space = _mm_set1_epi8(' ');
      const __m128i tab = _mm_set1_epi8('\t');
      const __m128i bar = _mm_set1_epi8('|');
      const __m128i colon = _mm_set1_epi8(':');
      __m128i found = _mm_setzero_si128();
      const char* at = line.data();
      const char* const last = line.data() + line.size() - 17;
      // Each unit beside the one after it, read 16 and 16 one byte further
      // on, so that a pair of spaces needs no shifting across the edges;
      // the last 16 end with the line, over some bytes again. The marks are
      // looked for in the later 16, the first unit on its own.
      for (;;) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        const __m128i pairs = _mm_and_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(w, space));
        const __m128i marks = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(w, tab), _mm_cmpeq_epi8(w, bar)), _mm_cmpeq_epi8(w, colon));
        found = _mm_or_si128(found, _mm_or_si128(pairs, marks));
        if (at == last) break;
        at = at + 16 < last ? at + 16 : last;
      }
      return _mm_movemask_epi8(found) != 0 || is_mark(line[0]);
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
