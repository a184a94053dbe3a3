/*
 * Decides whether a text is to be replaced, and by what. The three public overloads share one
 * template, which counts characters first, then cleans, and gives nothing when the text is too
 * short or would come out the same.
 */
#include "ui/format_command.h"

#include "text/code_units.h"
#include "text/quoted_text_cleaner.h"
#include "text/strip_quote_marks.h"

namespace pryzmol::ui {
namespace {

template <typename CharT>
bool HasAtLeastCharacters(std::basic_string_view<CharT> text, std::size_t wanted) {
  std::size_t characters = 0;
  for (const CharT unit : text) {
    // Counts the units that start a character: "> ż" in UTF-8 is four bytes but three characters,
    // one short of the minimum.
    if (!ContinuesCharacter(unit)) ++characters;
    // Stopping at the wanted count keeps the check cheap however long the text is.
    if (characters >= wanted) return true;
  }
  return characters >= wanted;
}

template <typename CharT>
std::optional<std::basic_string<CharT>> Format(std::basic_string_view<CharT> current,
                                               CleaningOptions options) {
  if (!HasAtLeastCharacters(current, kFormatMinimumCharacters)) return std::nullopt;
  if (options == CleaningOptions{}) {
    std::basic_string<CharT> result = StripQuoteMarks(current);
    // The result keeps a subsequence of the text, so equal lengths mean equal texts.
    if (result.size() == current.size()) return std::nullopt;
    return result;
  }
  // Joining turns line breaks into spaces, which keeps the length.
  std::basic_string<CharT> result = CleanQuotedText(current, options);
  // An empty result is still a result: it clears the box, whereas nullopt leaves it alone.
  if (result == current) return std::nullopt;
  return result;
}

}  // namespace

std::optional<std::string> FormattedText(std::string_view current, CleaningOptions options) {
  return Format(current, options);
}
std::optional<std::u16string> FormattedText(std::u16string_view current, CleaningOptions options) {
  return Format(current, options);
}
std::optional<std::wstring> FormattedText(std::wstring_view current, CleaningOptions options) {
  return Format(current, options);
}

}  // namespace pryzmol::ui
