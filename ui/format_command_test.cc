/*
 * Runs one table of texts through the UTF-16 overload and, re-encoded, through the UTF-8 one, so
 * that both must decide alike about length and content. The cases sit around the four-character
 * minimum, where counting units instead of characters would give another answer. Separate tests
 * cover formatting twice and the wide overload.
 */
#include "ui/format_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pryzmol::ui {
namespace {

struct Case {
  const char* name;
  std::u16string current;
  std::optional<std::u16string> expected;  // nothing: the text box stays untouched
};

class FormatCommandTest : public testing::TestWithParam<Case> {};

TEST_P(FormatCommandTest, Utf16) {
  EXPECT_EQ(FormattedText(GetParam().current), GetParam().expected);
}

TEST_P(FormatCommandTest, Utf8GivesTheSameDecision) {
  // Convert through the wide text of the case: all cases are within the BMP or
  // use surrogates written out below, so a small encoder is enough.
  auto utf8 = [](const std::u16string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      char32_t cp = s[i];
      if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size()) {
        // Joins a surrogate pair and steps past its second half: D83D DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
      }
      if (cp < 0x80) {
        out += static_cast<char>(cp);
      } else if (cp < 0x800) {
        // Two bytes carry 5 and 6 bits: ż, 0x17C, becomes C5 BC.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        // Four bytes carry 3, 6, 6 and 6 bits: 0x1F600 becomes F0 9F 98 80.
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      }
    }
    return out;
  };
  // Keeps "nothing" apart from an empty text; the OnlyMarkers case expects the latter, a real
  // replacement.
  const std::optional<std::string> expected =
      GetParam().expected ? std::optional(utf8(*GetParam().expected)) : std::nullopt;
  EXPECT_EQ(FormattedText(utf8(GetParam().current)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatCommandTest,
    testing::Values(Case{"Empty", u"", std::nullopt}, Case{"OneMarker", u">", std::nullopt},
                    Case{"ThreeCharactersStay", u"> a", std::nullopt},
                    Case{"FourCharactersChange", u"> ab", u"ab"},
                    // Three characters, five UTF-16 units: still under the bound.
                    Case{"SurrogatePairCountsOnce", u"> \U0001F600", std::nullopt},
                    Case{"FourWithSurrogatePair", u"> \U0001F600x", u"\U0001F600x"},
                    // Three characters, four UTF-8 bytes.
                    Case{"PolishLetterCountsOnce", u"> ż", std::nullopt},
                    Case{"NothingToRemove", u"Zwykły tekst\r\nbez cytatów", std::nullopt},
                    Case{"NestedQuotes", u"> > Ala\r\n>> ma kota", u"Ala\r\nma kota"},
                    Case{"OnlyMarkers", u"> > > >", u""}, Case{"StrayEtx", u"ab\u0003cd", u"abcd"}),
    [](const testing::TestParamInfo<Case>& case_info) { return case_info.param.name; });

TEST(FormatCommand, SecondFormatChangesNothing) {
  const auto first = FormattedText(std::u16string_view(u"> > Cześć\r\n> >> Ala > ma kota"));
  ASSERT_TRUE(first.has_value());
  // The first result has no marker left to remove, and it is well over four characters, so nullopt
  // here comes from the comparison of lengths and not from the minimum.
  EXPECT_EQ(FormattedText(std::u16string_view(*first)), std::nullopt);
}

TEST(FormatCommand, WideTextOfThisPlatform) {
  // wchar_t differs in width between platforms, so the wide overload gets plain ASCII, which is
  // one unit per character in each.
  EXPECT_EQ(FormattedText(std::wstring_view(L"> ab")), std::wstring(L"ab"));
  EXPECT_EQ(FormattedText(std::wstring_view(L"> a")), std::nullopt);
}

}  // namespace
}  // namespace pryzmol::ui
