// The Windows clipboard as the clipboard cleaner's core takes it
// (clean_clipboard/clean_clipboard.h): read as the window's paste reads it,
// written as the window's copy writes it.
#ifndef PRYZMOL_CLEAN_CLIPBOARD_WINDOWS_WINDOWS_CLIPBOARD_H_
#define PRYZMOL_CLEAN_CLIPBOARD_WINDOWS_WINDOWS_CLIPBOARD_H_

#include <windows.h>

#include <string>

#include "clean_clipboard/clean_clipboard.h"

namespace pryzmol::clean_clipboard {

class WindowsClipboard {
 public:
  // How long the whole read may take, opening included: an owner that
  // renders its text on request may never answer, and a program run from a
  // hot key must not hang for good. A 10 MB text from an X11 owner takes
  // Wine about 2 s on an idle machine; this leaves room for a busy one.
  static constexpr DWORD kReadTimeoutMs = 10000;

  WindowsClipboard() = default;
  WindowsClipboard(const WindowsClipboard&) = delete;
  WindowsClipboard& operator=(const WindowsClipboard&) = delete;
  ~WindowsClipboard();

  ClipboardRead<std::wstring> Read();
  WriteResult Write(std::wstring clean);

 private:
  // The clipboard's count of changes once the text was read: a different
  // one at writing means another program copied in between.
  DWORD read_sequence_ = 0;
  HWND owner_ = nullptr;
};

}  // namespace pryzmol::clean_clipboard

#endif  // PRYZMOL_CLEAN_CLIPBOARD_WINDOWS_WINDOWS_CLIPBOARD_H_
