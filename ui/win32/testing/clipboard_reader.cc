// Another Windows program on the same clipboard: prints the clipboard's
// Unicode text as UTF-8 and ends with 0, or ends with 1 when there is none.
//
//   clipboard_reader.exe
#include <windows.h>

#include <string_view>

#include "ui/win32/testing/utf8_output.h"

int wmain() {
  // Another program may hold the clipboard open for a moment.
  bool opened = false;
  for (int attempt = 0; attempt < 50 && !opened; ++attempt) {
    opened = OpenClipboard(nullptr) != FALSE;
    if (!opened) Sleep(100);
  }
  if (!opened) return 2;
  int status = 1;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      // Up to the first NUL, as a paste would take it, within the block.
      const std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
      std::wstring_view whole(text, capacity);
      pryzmol::win32::testing::WriteUtf8(whole.substr(0, whole.find(L'\0')));
      GlobalUnlock(data);
      status = 0;
    }
  }
  CloseClipboard();
  return status;
}
