// The core as the page runs it, under node: the WebAssembly SIMD road for
// UTF-16 must give what the unit loop gives, on every length around its
// blocks and on texts of the characters the rule looks at, among others.
#include <cstdio>
#include <random>
#include <string>

#include "text/strip_quote_marks.h"
#include "text/strip_unit_loop.h"

namespace {

std::u16string ByUnitLoop(const std::u16string& text) {
  std::u16string out(text.size(), u'\0');
  bool after = false;
  out.resize(static_cast<std::size_t>(
      pryzmol::text_internal::StripUnitByUnit(text.data(), text.size(), out.data(), after) -
      out.data()));
  return out;
}

}  // namespace

int main() {
  const char16_t alphabet[] = {u'>', u' ', u'\3', u'a', u'\n', u'ż', 0xD83D, 0xDE00, u'>', u' '};
  std::mt19937 random(7);
  int passed = 0;
  int failed = 0;
  for (std::size_t length = 0; length < 200; ++length) {
    for (int round = 0; round < 200; ++round) {
      std::u16string text(length, u'\0');
      for (char16_t& unit : text) unit = alphabet[random() % std::size(alphabet)];
      if (pryzmol::StripQuoteMarks(text) == ByUnitLoop(text)) {
        ++passed;
      } else {
        ++failed;
        std::printf("differs at length %zu, round %d\n", length, round);
      }
    }
  }
  std::printf("core SIMD: %d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
