// Counting characters in code units of any width without decoding them.
#ifndef PRYZMOL_TEXT_CODE_UNITS_H_
#define PRYZMOL_TEXT_CODE_UNITS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace pryzmol {

// True for a unit that continues a character begun by an earlier unit: a
// UTF-8 continuation byte or the second half of a UTF-16 surrogate pair.
template <typename CharT>
constexpr bool ContinuesCharacter(CharT unit) {
  const auto code = static_cast<std::make_unsigned_t<CharT>>(unit);
  if constexpr (sizeof(CharT) == 1) {
    return (code & 0xC0u) == 0x80u;
  } else if constexpr (sizeof(CharT) == 2) {
    return code >= 0xDC00u && code <= 0xDFFFu;
  } else {
    return false;
  }
}

// Characters (code points) in `text`.
template <typename CharT>
std::size_t CountCharacters(std::basic_string_view<CharT> text) {
  std::size_t continuing = 0;
  std::size_t i = 0;
  if constexpr (sizeof(CharT) == 1) {
    // Eight bytes at a time, since every line of a long text is counted: a
    // continuation byte has its top bit set and the next one clear. The
    // counts add up in the bytes of one word, folded before a byte overflows.
    constexpr std::uint64_t kTopBits = 0x8080808080808080u;
    constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFu;
    while (i + 8 <= text.size()) {
      std::uint64_t counts = 0;
      for (int words = 0; words < 255 && i + 8 <= text.size(); ++words, i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        counts += (word & ~(word << 1) & kTopBits) >> 7;
      }
      const std::uint64_t pairs = (counts & kEvenBytes) + ((counts >> 8) & kEvenBytes);
      continuing += static_cast<std::size_t>((pairs * 0x0001000100010001u) >> 48);
    }
  }
  for (; i < text.size(); ++i) continuing += ContinuesCharacter(text[i]) ? 1u : 0u;
  return text.size() - continuing;
}

}  // namespace pryzmol

#endif  // PRYZMOL_TEXT_CODE_UNITS_H_
