/*
 * Pins down where the two conversions part on malformed UTF-8: Widen throws, WidenMessage still
 * returns text.
 */
#include "ui/win32/wide_text.h"

#include <gtest/gtest.h>

#include <system_error>

namespace pryzmol::win32 {
namespace {

TEST(WideTextTest, TurnsUtf8IntoUtf16) {
  EXPECT_EQ(Widen(""), L"");
  EXPECT_EQ(Widen("Pryzmol \"Wertal\""), L"Pryzmol \"Wertal\"");
  EXPECT_EQ(Widen("Zażółć gęślą jaźń"), L"Zażółć gęślą jaźń");
  EXPECT_EQ(Widen("\xF0\x9F\x98\x80"), std::wstring(L"\xD83D\xDE00"));  // a surrogate pair
  // The explicit lengths keep the embedded NUL; plain literals would both stop at "a".
  EXPECT_EQ(Widen(std::string_view("a\0b", 3)), std::wstring(L"a\0b", 3));
}

TEST(WideTextTest, RefusesTextThatIsNotUtf8) {
  // 0xB3 is a continuation byte with no lead byte before it.
  EXPECT_THROW(Widen("Za\xB3 mnie"), std::system_error);
}

TEST(WideTextTest, ReadsMessagesThatAreNotUtf8InTheAnsiCodePage) {
  EXPECT_EQ(WidenMessage("Błąd"), L"Błąd");
  const std::wstring ansi = WidenMessage("Plik \xB3");
  // The last character depends on the machine's code page, so only its presence is checked: five
  // ASCII characters plus one.
  EXPECT_EQ(ansi.size(), 6u);
  EXPECT_EQ(ansi.substr(0, 5), L"Plik ");
}

}  // namespace
}  // namespace pryzmol::win32
