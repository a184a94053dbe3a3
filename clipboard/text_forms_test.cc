/*
 * Checks the three text helpers by value alone, with no clipboard or display server.
 */
#include "clipboard/text_forms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pryzmol::clipboard {
namespace {

TEST(ChosenTextFormTest, TakesTheMostFaithfulTextForm) {
  struct Case {
    std::vector<std::string> offered;
    std::optional<std::string> chosen;
  };
  // The first two cases list a worse form before a better one, so taking the first match in the
  // offer would fail.
  const std::vector<Case> cases = {
      {{"TARGETS", "STRING", "UTF8_STRING", "text/html"}, "UTF8_STRING"},
      {{"text/plain", "text/plain;charset=utf-8"}, "text/plain;charset=utf-8"},
      {{"TARGETS", "STRING"}, "STRING"},
      {{"text/html", "text/plain"}, "text/plain"},
      {{"TARGETS", "image/png"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ChosenTextForm(c.offered), c.chosen);
}

TEST(ListsLocalFilesTest, FilesAreNotTextButLinksAre) {
  EXPECT_TRUE(ListsLocalFiles("file:///home/ala/list.txt\r\n"));
  // The comment line must be skipped, not end the search.
  EXPECT_TRUE(ListsLocalFiles("# copied\r\nfile:///tmp/a\r\n"));
  EXPECT_FALSE(ListsLocalFiles("https://example.org/a\r\n"));
  EXPECT_FALSE(ListsLocalFiles(""));
}

TEST(AsUtf8Test, OnlyStringIsLatin1) {
  EXPECT_EQ(AsUtf8("STRING", "caf\xE9 > x"), "café > x");
  EXPECT_EQ(AsUtf8("UTF8_STRING", "żółć"), "żółć");
  // The explicit length keeps the zero byte, at which a plain literal would end.
  EXPECT_EQ(AsUtf8("text/plain", std::string("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace pryzmol::clipboard
