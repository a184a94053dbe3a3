// A modal message box in the middle of the screen. Windows places a message
// box over its owner window, and the program's boxes belong in the middle of
// the screen that shows the owner.
#ifndef PRYZMOL_UI_WIN32_CENTRED_MESSAGE_BOX_H_
#define PRYZMOL_UI_WIN32_CENTRED_MESSAGE_BOX_H_

#include <windows.h>

#include <string>

namespace pryzmol::win32 {

// MessageBoxW, centred on the work area of the owner's monitor. Returns what
// MessageBoxW returns.
int ShowCentredMessageBox(HWND owner, const std::wstring& text, const std::wstring& title,
                          UINT type);

}  // namespace pryzmol::win32

#endif  // PRYZMOL_UI_WIN32_CENTRED_MESSAGE_BOX_H_
