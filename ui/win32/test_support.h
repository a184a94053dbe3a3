// Helpers for tests that drive real windows with real messages.
#ifndef PRYZMOL_UI_WIN32_TEST_SUPPORT_H_
#define PRYZMOL_UI_WIN32_TEST_SUPPORT_H_

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/win32/Unit1.h"

namespace pryzmol::win32::testing {

// Runs the waiting messages as the program's loop does, with the form's
// dialog keys first. Returns the exit code when a WM_QUIT came.
std::optional<int> PumpMessages(TForm1* form);

// Runs the loop until the form's paste has its text in or is given up.
// False when it still waits after `timeout_ms`.
bool WaitForPaste(TForm1& form, DWORD timeout_ms = 20000);

// A key press as the keyboard delivers it to the focused window: down and
// up, run through the loop (which makes WM_CHAR of it).
void PressKey(TForm1& form, WORD virtual_key);
// The same with Alt held: the dialog manager's mnemonics.
void PressAltKey(TForm1& form, WORD virtual_key);

std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
RECT RectInParent(HWND control);
std::pair<DWORD, DWORD> Selection(HWND edit);
void Select(HWND edit, int start, int end);
void SetText(HWND window, const std::wstring& text);

void SetClipboardText(const std::wstring& text);
void ClearClipboard();  // nothing on it, text or otherwise
std::optional<std::wstring> ClipboardText();

// What a message box showed.
struct MessageBoxSeen {
  bool shown = false;
  std::wstring title;
  std::wstring text;
  std::vector<std::wstring> buttons;
  bool shows_icon = false;
  bool owner_enabled = true;  // false: the box is modal to its owner
  RECT place = {};
};

// While it lives, watches for a message box of this thread, notes what it
// shows and closes it with its first button.
class MessageBoxCloser {
 public:
  MessageBoxCloser();
  ~MessageBoxCloser();
  MessageBoxCloser(const MessageBoxCloser&) = delete;
  MessageBoxCloser& operator=(const MessageBoxCloser&) = delete;

  const MessageBoxSeen& seen() const;

 private:
  UINT_PTR timer_;
};

// The middle of the work area of the primary monitor.
POINT WorkAreaCentre();

}  // namespace pryzmol::win32::testing

#endif  // PRYZMOL_UI_WIN32_TEST_SUPPORT_H_
