// What the window does with a C++ exception that escaped a handler: it must
// not unwind into Windows, so it is shown to the user and the program goes on.
#ifndef PRYZMOL_UI_WIN32_ESCAPED_EXCEPTION_H_
#define PRYZMOL_UI_WIN32_ESCAPED_EXCEPTION_H_

#include <windows.h>

#include <exception>
#include <string>

namespace pryzmol::win32 {

// Shows the exception's message in a modal error box owned by `owner`.
// Never throws.
void ReportEscapedException(HWND owner, const std::wstring& title,
                            std::exception_ptr error) noexcept;

}  // namespace pryzmol::win32

#endif  // PRYZMOL_UI_WIN32_ESCAPED_EXCEPTION_H_
