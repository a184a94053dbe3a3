// The window property that the main window carries while a paste waits for
// the clipboard's text, so that other programs (the tests among them) can
// tell a paste on its way from one that is done.
#ifndef PRYZMOL_UI_WIN32_PASTE_WAITING_PROPERTY_H_
#define PRYZMOL_UI_WIN32_PASTE_WAITING_PROPERTY_H_

namespace pryzmol::win32 {

inline constexpr wchar_t kPasteWaitingProperty[] = L"PryzmolWertalPasteWaiting";

}  // namespace pryzmol::win32

#endif  // PRYZMOL_UI_WIN32_PASTE_WAITING_PROPERTY_H_
