/*
 * Checks StripQuoteMarks on 8-bit, UTF-16 and wide strings. A table of worked examples runs
 * through three parameterised tests, one per string type, while random texts are compared with the
 * slow reference, StripByDropMarks. Utf16 supplies the 16-bit inputs and expected results, so the
 * texts given to it must be valid UTF-8.
 */
#include "text/strip_quote_marks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/strip_quote_marks_reference.h"
#include "text/utf16_for_tests.h"

namespace pryzmol {
namespace {

using testing_mail::Utf16;

using testing_reference::StripByDropMarks;

struct Case {
  std::string_view name;  // how test lists and failures name the case
  std::string_view input;
  std::string_view expected;
};

// From the user's point of view: what a pasted passage turns into.
constexpr Case kCases[] = {
    {"MarkerOnEveryCrLfLine", "> Ala\r\n> ma\r\n", "Ala\r\nma\r\n"},
    {"NestedWithSpaces", "> > text", "text"},
    {"NestedWithoutSpace", ">> text", "text"},
    {"MarkerWithoutSpace", ">text", "text"},
    {"OnlyOneSpaceGoes", ">  text", " text"},
    {"MarkerInsideALine", "a > b", "a b"},
    {"ArrowLosesItsHead", "a->b", "a-b"},
    {"MarkerAtTheEnd", "text >", "text "},
    {"MarkerAndSpaceAtTheEnd", "text> ", "text"},
    {"NothingToRemove", "plain text, no markers\r\nsecond line",
     "plain text, no markers\r\nsecond line"},
    {"OnlyMarkers", "> >> > >", ""},
    {"LoneMarker", ">", ""},
    {"LoneMarkerAndSpace", "> ", ""},
    {"Empty", "", ""},
    {"SpaceBeforeTheMarkerStays", " > ", " "},
    {"ControlCode3", "a\3b", "ab"},
    {"SpaceAfterCode3Stays", ">\3 x", " x"},  // the space follows code 3, not '>'
    {"PolishLettersAndEmoji", "> Zażółć gęślą jaźń 😀", "Zażółć gęślą jaźń 😀"},
    {"CyrillicAndChinese", "> > Пример >> 例子", "Пример 例子"},
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the case's name instead
// of a dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class StripQuoteMarksTable : public testing::TestWithParam<Case> {};

TEST_P(StripQuoteMarksTable, Utf8) {
  EXPECT_EQ(StripQuoteMarks(GetParam().input), GetParam().expected);
}

// The same text as UTF-16 must give the same text as UTF-16.
TEST_P(StripQuoteMarksTable, Utf16) {
  EXPECT_EQ(StripQuoteMarks(Utf16(GetParam().input)), Utf16(GetParam().expected));
}

TEST_P(StripQuoteMarksTable, WideOnThisPlatform) {
  const std::u16string in = Utf16(GetParam().input);
  const std::u16string expected = Utf16(GetParam().expected);
  if constexpr (sizeof(wchar_t) == 2) {
    // A two-byte wchar_t holds UTF-16 units, so surrogate pairs are copied across unit by unit.
    EXPECT_EQ(StripQuoteMarks(std::wstring(in.begin(), in.end())),
              std::wstring(expected.begin(), expected.end()));
  } else {
    // UTF-32: each code point is one unit; the ASCII-only cases compare directly.
    std::wstring wide_in;
    // Non-ASCII cases are widened byte by byte, not decoded: "ż" becomes the units 0xC5 and 0xBC
    // on both sides of the comparison. Bytes from 0x80 up never equal '>', space or code 3, so the
    // expected text still holds. The cast through unsigned char prevents sign extension.
    for (const char c : GetParam().input)
      wide_in += static_cast<wchar_t>(static_cast<unsigned char>(c));
    std::wstring wide_expected;
    for (const char c : GetParam().expected)
      wide_expected += static_cast<wchar_t>(static_cast<unsigned char>(c));
    EXPECT_EQ(StripQuoteMarks(wide_in), wide_expected);
  }
}

// GoogleTest needs these names to be unique and free of spaces and punctuation, so new cases must
// be named that way.
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return std::string(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Examples, StripQuoteMarksTable, testing::ValuesIn(kCases), CaseName);

TEST(StripQuoteMarks, AgreesWithTheDropMarkAlgorithmOnRandomText) {
  // Short alphabets make every neighbourhood of '>' and ' ' occur often.
  const std::vector<std::string> alphabet = {">", " ", "\3", "a", "\r", "\n", "ż"};
  std::mt19937 random(20261215);
  for (int round = 0; round < 20000; ++round) {
    const std::size_t length = random() % 40;
    std::string input;
    // Whole strings are picked, not bytes, so the two bytes of "ż" stay together and the input
    // remains valid for Utf16.
    for (std::size_t i = 0; i < length; ++i) input += alphabet[random() % alphabet.size()];
    ASSERT_EQ(StripQuoteMarks(input), StripByDropMarks(input)) << "input: " << input;
    // The reference works on bytes, so its result is converted afterwards; dropping ASCII bytes
    // leaves the UTF-8 valid.
    ASSERT_EQ(StripQuoteMarks(Utf16(input)), Utf16(StripByDropMarks(input))) << "input: " << input;
  }
}

// Long enough for the block loops of the fast kernels, not just their tails.
TEST(StripQuoteMarks, AgreesWithTheDropMarkAlgorithmOnLongRandomText) {
  const std::string_view alphabet = "> \3ab\r\n";
  std::mt19937 random(15);
  for (int round = 0; round < 300; ++round) {
    std::string input(random() % 3000, ' ');
    for (char& c : input) c = alphabet[random() % alphabet.size()];
    ASSERT_EQ(StripQuoteMarks(input), StripByDropMarks(input)) << "input: " << input;
  }
}

TEST(StripQuoteMarks, LeavesTheCallersTextAlone) {
  const std::string original = "> a > b";
  std::string text = original;
  // The "> " at the front and the "> " before 'b' go, while the space after 'a' stays.
  EXPECT_EQ(StripQuoteMarks(text), "a b");
  EXPECT_EQ(text, original);
}

}  // namespace
}  // namespace pryzmol
