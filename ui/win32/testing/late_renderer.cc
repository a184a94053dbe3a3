// Another Windows program that puts a text on the clipboard to be rendered
// only when asked (delayed rendering), and then takes DELAY_MS to render it,
// as a program that hangs would. Prints "ready" once it owns the clipboard;
// ends when another program takes the clipboard.
//
//   late_renderer.exe DELAY_MS TEXT
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

int delay_ms = 0;
std::wstring text;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_RENDERFORMAT: {
      Sleep(static_cast<DWORD>(delay_ms));
      if (wparam != CF_UNICODETEXT) return 0;
      const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
      if (!block) return 0;
      std::memcpy(GlobalLock(block), text.c_str(), bytes);
      GlobalUnlock(block);
      if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
      return 0;
    }
    case WM_RENDERALLFORMATS:
      return 0;  // the text goes with the program
    case WM_DESTROYCLIPBOARD:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  delay_ms = static_cast<int>(std::wcstol(argv[1], nullptr, 10));
  text = argv[2];
  WNDCLASSW owner_class{};
  owner_class.lpfnWndProc = &OwnerProc;
  owner_class.hInstance = GetModuleHandleW(nullptr);
  owner_class.lpszClassName = L"LateRenderer";
  RegisterClassW(&owner_class);
  HWND window = CreateWindowW(L"LateRenderer", L"late renderer", 0, 0, 0, 0, 0, nullptr, nullptr,
                              owner_class.hInstance, nullptr);
  if (!window || !OpenClipboard(window)) return 3;
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, nullptr);  // rendered when asked for
  CloseClipboard();
  std::puts("ready");
  std::fflush(stdout);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
