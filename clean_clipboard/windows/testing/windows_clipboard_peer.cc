// Test-only: another Windows program on the clipboard inside Wine, for the
// clipboard cleaner's test.
//
//   windows_clipboard_peer never-renders
//       owns the clipboard with a promise of text (delayed rendering) and
//       never keeps it: it handles no message, so a reader asking for the
//       text waits for good. Prints "ready" once it owns the clipboard.
//   windows_clipboard_peer empties
//       empties the clipboard and ends, leaving it to nobody.
//   windows_clipboard_peer holds-open MS
//       keeps the clipboard open for MS milliseconds, as a program in the
//       middle of a copy does; prints "ready" once it has it open.
//   windows_clipboard_peer stays
//       does nothing until it is ended. Wine's desktop, and the clipboard
//       with it, ends with its last program; this one keeps it, as the rest
//       of a real desktop would, so that a text outlives the program that
//       wrote it. Prints "ready".
//   windows_clipboard_peer state
//       prints what tells whether anyone changed the clipboard: its count of
//       changes, its owner window and the formats it offers (or that it is
//       held open), without asking for any data.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void Ready() {
  std::printf("ready\n");
  std::fflush(stdout);
}

HWND MessageWindow() {
  return CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

bool Open(HWND owner) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(50);
  }
  return false;
}

int NeverRenders() {
  HWND window = MessageWindow();
  if (window == nullptr || !Open(window)) return 3;
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, nullptr);
  CloseClipboard();
  Ready();
  Sleep(INFINITE);
  return 0;
}

int Empties() {
  HWND window = MessageWindow();
  if (window == nullptr || !Open(window)) return 3;
  EmptyClipboard();
  CloseClipboard();
  DestroyWindow(window);
  return 0;
}

int HoldsOpen(DWORD milliseconds) {
  HWND window = MessageWindow();
  if (window == nullptr || !Open(window)) return 3;
  Ready();
  Sleep(milliseconds);
  CloseClipboard();
  return 0;
}

int State() {
  // Read once it is open: before a program's first look, Wine may give the
  // count of changes and the owner as 0 while an X11 owner's formats are
  // already there.
  if (!OpenClipboard(nullptr)) {
    std::printf("held open; changes %lu owner %p\n", GetClipboardSequenceNumber(),
                static_cast<void*>(GetClipboardOwner()));
    return 0;
  }
  std::printf("changes %lu owner %p\n", GetClipboardSequenceNumber(),
              static_cast<void*>(GetClipboardOwner()));
  for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
    wchar_t name[256] = L"";
    GetClipboardFormatNameW(format, name, 256);
    std::printf("format %u %ls\n", format, name);
  }
  CloseClipboard();
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"never-renders") return NeverRenders();
  if (mode == L"holds-open" && argc == 3) return HoldsOpen(std::wcstoul(argv[2], nullptr, 10));
  if (mode == L"empties") return Empties();
  if (mode == L"state") return State();
  if (mode == L"stays") {
    Ready();
    Sleep(INFINITE);
    return 0;
  }
  return 2;
}
