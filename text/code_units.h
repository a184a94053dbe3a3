// Counting characters in code units of any width without decoding them.
#ifndef PRYZMOL_TEXT_CODE_UNITS_H_
#define PRYZMOL_TEXT_CODE_UNITS_H_

#include <cstddef>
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
constexpr std::size_t CountCharacters(std::basic_string_view<CharT> text) {
  std::size_t characters = 0;
  for (const CharT unit : text) characters += ContinuesCharacter(unit) ? 0u : 1u;
  return characters;
}

}  // namespace pryzmol

#endif  // PRYZMOL_TEXT_CODE_UNITS_H_
