// UTF-8 from the shared pieces into the UTF-16 that the W functions take.
#ifndef PRYZMOL_UI_WIN32_WIDE_TEXT_H_
#define PRYZMOL_UI_WIN32_WIDE_TEXT_H_

#include <string>
#include <string_view>

namespace pryzmol::win32 {

// Throws std::system_error for text that is not valid UTF-8.
std::wstring Widen(std::string_view utf8);

// For exception messages: the program's own are UTF-8, but the C++ runtime
// writes system error texts in the ANSI code page, so text that is not valid
// UTF-8 is read in that code page instead.
std::wstring WidenMessage(std::string_view text);

}  // namespace pryzmol::win32

#endif  // PRYZMOL_UI_WIN32_WIDE_TEXT_H_
