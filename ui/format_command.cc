#include "ui/format_command.h"

#include <type_traits>

#include "text/strip_quote_marks.h"

namespace pryzmol::ui {
namespace {

// True for a unit that continues a character begun by an earlier unit.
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

template <typename CharT>
bool HasAtLeastCharacters(std::basic_string_view<CharT> text, std::size_t wanted) {
  std::size_t characters = 0;
  for (const CharT unit : text) {
    if (!ContinuesCharacter(unit)) ++characters;
    if (characters >= wanted) return true;
  }
  return characters >= wanted;
}

template <typename CharT>
std::optional<std::basic_string<CharT>> Format(std::basic_string_view<CharT> current) {
  if (!HasAtLeastCharacters(current, kFormatMinimumCharacters)) return std::nullopt;
  std::basic_string<CharT> result = StripQuoteMarks(current);
  // The result keeps a subsequence of the text, so equal lengths mean equal texts.
  if (result.size() == current.size()) return std::nullopt;
  return result;
}

}  // namespace

std::optional<std::string> FormattedText(std::string_view current) {
  return Format(current);
}
std::optional<std::u16string> FormattedText(std::u16string_view current) {
  return Format(current);
}
std::optional<std::wstring> FormattedText(std::wstring_view current) {
  return Format(current);
}

}  // namespace pryzmol::ui
