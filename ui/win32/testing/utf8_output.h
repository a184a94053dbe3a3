// Standard output for the test programs: UTF-8 bytes, as they are, so that
// the scripts under Wine read exactly what the windows hold.
#ifndef PRYZMOL_UI_WIN32_TESTING_UTF8_OUTPUT_H_
#define PRYZMOL_UI_WIN32_TESTING_UTF8_OUTPUT_H_

#include <string_view>

namespace pryzmol::win32::testing {

// Writes `text` to standard output as UTF-8, line ends untouched.
void WriteUtf8(std::wstring_view text);

}  // namespace pryzmol::win32::testing

#endif  // PRYZMOL_UI_WIN32_TESTING_UTF8_OUTPUT_H_
