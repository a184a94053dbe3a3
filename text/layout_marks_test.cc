#include "text/layout_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace pryzmol::text_internal {
namespace {

// Prose with single spaces and letters of two bytes, cut to `size` bytes.
std::string Prose(std::size_t size) {
  std::string text;
  while (text.size() < size) text += "Zażółć gęślą jaźń, to ";
  text.resize(size);
  return text;
}

// Every length around the 16 bytes read at a time, every place: a mark is
// found wherever it stands, most of all at the edges of those 16 bytes.
TEST(LaidOutMarks, FoundWhereverTheyStand) {
  for (std::size_t size = 0; size <= 80; ++size) {
    const std::string prose = Prose(size);
    EXPECT_FALSE(HasLayoutMark(std::string_view(prose))) << size;
    for (std::size_t at = 0; at < size; ++at) {
      for (const char mark : {'\t', '|', ':'}) {
        std::string line = prose;
        line[at] = mark;
        EXPECT_TRUE(HasLayoutMark(std::string_view(line))) << size << " at " << at;
      }
      if (at + 1 < size) {
        std::string line = prose;
        line[at] = line[at + 1] = ' ';
        EXPECT_TRUE(HasLayoutMark(std::string_view(line))) << size << " spaces at " << at;
      }
    }
  }
}

// Spaces every other byte are no two in a row, across the edges too.
TEST(LaidOutMarks, SpacesApartAreNone) {
  for (std::size_t size = 0; size <= 80; ++size) {
    std::string line;
    for (std::size_t i = 0; i < size; ++i) line += i % 2 == 0 ? 'a' : ' ';
    EXPECT_FALSE(HasLayoutMark(std::string_view(line))) << size;
    line.insert(0, "a");
    EXPECT_FALSE(HasLayoutMark(std::string_view(line))) << size + 1;
  }
}

// Wider units read one by one give the same answers.
TEST(LaidOutMarks, WiderUnitsAlike) {
  for (const std::u16string_view line : {u"zażółć gęślą", u"a\tb", u"a | b", u"a: b", u"a  b"}) {
    const bool expected = line != u"zażółć gęślą";
    EXPECT_EQ(HasLayoutMark(line), expected);
    const std::wstring wide(line.begin(), line.end());
    EXPECT_EQ(HasLayoutMark(std::wstring_view(wide)), expected);
  }
}

}  // namespace
}  // namespace pryzmol::text_internal
