// Walks text from one line feed to the next and counts, on the way, the units
// that continue a character and the units the rule may remove ('>' and code
// 3). 8-bit text goes 64 bytes at a time: on mail with lines of a few dozen
// bytes, a call to memchr and a count per line would cost more than the
// cleaning itself. Internal to text/.
#ifndef PRYZMOL_TEXT_LINE_FEED_SCANNER_H_
#define PRYZMOL_TEXT_LINE_FEED_SCANNER_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/code_units.h"
#include "text/strip_block_mask.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace pryzmol::text_internal {

struct LineCounts {
  std::size_t continuations = 0;
  std::size_t markers = 0;  // '>' and code 3
};

// `kPopcount`: counted with the popcnt instruction, for a caller compiled
// for it and run only where the CPU has it.
template <typename CharT, bool kPopcount = false>
class LineFeedScanner {
 public:
  explicit LineFeedScanner(std::basic_string_view<CharT> text) : text_(text) {}

  // The index of the first line feed at or after `from`, or the text's size
  // when there is none, with the counts of [from, that index).
  std::size_t Next(std::size_t from, LineCounts& counts) {
    counts = {};
    std::size_t i = from;
    for (; i < text_.size() && text_[i] != '\n'; ++i) {
      counts.continuations += ContinuesCharacter(text_[i]) ? 1u : 0u;
      counts.markers += text_[i] == kQuoteMarker || text_[i] == kDropMark ? 1u : 0u;
    }
    return i;
  }

 private:
  std::basic_string_view<CharT> text_;
};

template <bool kPopcount>
class LineFeedScanner<char, kPopcount> {
 public:
  explicit LineFeedScanner(std::string_view text) : text_(text) {}

  std::size_t Next(std::size_t from, LineCounts& counts) {
    counts = {};
    if (from >= text_.size()) return text_.size();
    if (from / 64 != block_) Load(from / 64);
    const std::uint64_t from_here = ~std::uint64_t{0} << (from % 64);
    std::uint64_t feeds = line_feeds_ & from_here;
    std::uint64_t continuing = continuations_ & from_here;
    std::uint64_t markers = markers_ & from_here;
    while (feeds == 0) {
      counts.continuations += Count(continuing);
      counts.markers += Count(markers);
      if ((block_ + 1) * 64 >= text_.size()) return text_.size();
      Load(block_ + 1);
      feeds = line_feeds_;
      continuing = continuations_;
      markers = markers_;
    }
    const int at = __builtin_ctzll(feeds);
    const std::uint64_t before = (std::uint64_t{1} << at) - 1;
    counts.continuations += Count(continuing & before);
    counts.markers += Count(markers & before);
    return block_ * 64 + static_cast<std::size_t>(at);
  }

 private:
  static std::size_t Count(std::uint64_t bits) {
    if constexpr (kPopcount) return static_cast<std::size_t>(std::popcount(bits));
    // Without the popcnt instruction, which baseline x86-64 lacks.
    if (bits == 0) return 0;
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<std::size_t>((bits * 0x0101010101010101u) >> 56);
  }

  void Load(std::size_t block) {
    block_ = block;
    const std::size_t start = block * 64;
    const char* bytes = text_.data() + start;
    // The last, short block is read from a copy, padded with bytes that are
    // none of those looked for.
    alignas(16) char padded[64];
    if (text_.size() - start < 64) {
      std::memset(padded, 'x', sizeof padded);
      std::memcpy(padded, bytes, text_.size() - start);
      bytes = padded;
    }
    line_feeds_ = 0;
    continuations_ = 0;
    markers_ = 0;
#if defined(__x86_64__)
    const __m128i line_feed = _mm_set1_epi8('\n');
    const __m128i top_two = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i continuation = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i quote_marker = _mm_set1_epi8(kQuoteMarker);
    const __m128i drop_mark = _mm_set1_epi8(kDropMark);
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * k));
      const auto feeds =
          static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, line_feed)));
      const auto continuing = static_cast<std::uint16_t>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, top_two), continuation)));
      const auto markers = static_cast<std::uint16_t>(_mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(v, quote_marker), _mm_cmpeq_epi8(v, drop_mark))));
      line_feeds_ |= std::uint64_t{feeds} << (16 * k);
      continuations_ |= std::uint64_t{continuing} << (16 * k);
      markers_ |= std::uint64_t{markers} << (16 * k);
    }
#else
    for (int i = 0; i < 64; ++i) {
      const char byte = bytes[i];
      line_feeds_ |= std::uint64_t{byte == '\n'} << i;
      continuations_ |= std::uint64_t{ContinuesCharacter(byte)} << i;
      markers_ |= std::uint64_t{byte == kQuoteMarker || byte == kDropMark} << i;
    }
#endif
  }

  std::string_view text_;
  std::size_t block_ = ~std::size_t{0};
  std::uint64_t line_feeds_ = 0;
  std::uint64_t continuations_ = 0;
  std::uint64_t markers_ = 0;
};

}  // namespace pryzmol::text_internal

#endif  // PRYZMOL_TEXT_LINE_FEED_SCANNER_H_
