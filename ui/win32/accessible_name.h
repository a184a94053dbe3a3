// A spoken name for a control that has no caption of its own, such as the
// text box, through Windows' own accessibility (MSAA): the control answers
// WM_GETOBJECT with the standard accessible object for its kind, whose name
// is ours. Screen readers and UI Automation's MSAA bridge read it; no label
// control is needed beside it.
#ifndef PRYZMOL_UI_WIN32_ACCESSIBLE_NAME_H_
#define PRYZMOL_UI_WIN32_ACCESSIBLE_NAME_H_

#include <windows.h>

#include <string>

namespace pryzmol::win32 {

// Gives `control` the accessible name `name` for as long as it lives.
// False when the control could not be subclassed.
bool SetAccessibleName(HWND control, std::wstring name);

}  // namespace pryzmol::win32

#endif  // PRYZMOL_UI_WIN32_ACCESSIBLE_NAME_H_
