// The program's entry: start-up, the one window, the message loop.
// commctrl.h needs windows.h first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <exception>
#include <string>

#include "ui/fixed_texts.h"
#include "ui/win32/Unit1.h"
#include "ui/win32/escaped_exception.h"
#include "ui/win32/wide_text.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  using pryzmol::win32::TForm1;

  // The buttons take the visual styles that the manifest asks for.
  INITCOMMONCONTROLSEX common_controls = {sizeof common_controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&common_controls);

  const std::wstring title = pryzmol::win32::Widen(pryzmol::ui::kApplicationTitle);
  try {
    TForm1 form1(instance, title);
    form1.Show(show_command);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (form1.HandleDialogKeys(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  } catch (...) {
    // Only start-up gets here: the window reports what its handlers throw.
    pryzmol::win32::ReportEscapedException(nullptr, title, std::current_exception());
    return 1;
  }
  return 0;
}
