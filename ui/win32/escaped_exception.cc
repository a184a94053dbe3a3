#include "ui/win32/escaped_exception.h"

#include "ui/fixed_texts.h"
#include "ui/win32/centred_message_box.h"
#include "ui/win32/wide_text.h"

namespace pryzmol::win32 {

void ReportEscapedException(HWND owner, const std::wstring& title,
                            std::exception_ptr error) noexcept {
  constexpr UINT kErrorBox = MB_OK | MB_ICONERROR;
  try {
    ShowCentredMessageBox(owner, WidenMessage(ui::ErrorMessage(error)), title, kErrorBox);
  } catch (...) {
    // Out of memory for the message itself: say so without allocating.
    MessageBoxW(owner, L"Za mało pamięci.", title.c_str(), kErrorBox);
  }
}

}  // namespace pryzmol::win32
