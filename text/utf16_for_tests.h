// UTF-8 text as UTF-16, for tests that check that both widths of code unit
// give the same characters. Test-only: it trusts its input to be valid.
#ifndef PRYZMOL_TEXT_UTF16_FOR_TESTS_H_
#define PRYZMOL_TEXT_UTF16_FOR_TESTS_H_

#include <string>
#include <string_view>

namespace pryzmol::testing_mail {

std::u16string Utf16(std::string_view utf8);

}  // namespace pryzmol::testing_mail

#endif  // PRYZMOL_TEXT_UTF16_FOR_TESTS_H_
