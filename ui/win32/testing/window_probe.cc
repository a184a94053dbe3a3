// Looks at the running program's window from another Windows process, as a
// screen reader or the system would:
//
//   window_probe.exe text      the text box's text (UTF-8), through a message
//                              that gives up when the window does not answer
//   window_probe.exe idle SECONDS
//                              waits until the window's thread is back in its
//                              message loop, done with what it was doing, and
//                              no paste waits for the clipboard's text
//   window_probe.exe pasting   whether a paste waits for the clipboard's
//                              text (exit code 0, or 2)
//   window_probe.exe ping MILLISECONDS
//                              whether the window answers a message within
//                              that time (exit code 0, or 4)
//   window_probe.exe names     each control's accessible role and name, in
//                              z-order: "class<TAB>role<TAB>name" per line
//   window_probe.exe colors [INDEX=RRGGBB...]
//                              prints the window's system colours, then sets
//                              the ones given (SetSysColors, for everyone)
//   window_probe.exe places    the window's client area and each control on
//                              the screen: "class left top right bottom"
//   window_probe.exe dpi       the system DPI this session runs at
//   window_probe.exe closebox  where the close box is on the screen: "X Y"
//                              (a fixed frame with the system menu)
//   window_probe.exe close CLASS
//                              asks the top-level window of CLASS to close
//
// Exit codes: 0 done, 1 bad arguments, 2 no (pasting), 3 no window, 4 the window did not
// answer in time, 5 accessibility failed.
// clang-format off
#include <windows.h>
#include <oleacc.h>
// clang-format on

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "ui/win32/paste_waiting_property.h"
#include "ui/win32/testing/utf8_output.h"

namespace {

using pryzmol::win32::testing::WriteUtf8;

constexpr UINT kAnswerTimeoutMs = 5000;

HWND MainWindow() {
  return FindWindowW(L"TForm1", nullptr);
}

std::vector<HWND> ChildrenInZOrder(HWND window) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

int PrintText(HWND window) {
  HWND memo = FindWindowExW(window, nullptr, L"Edit", nullptr);
  if (memo == nullptr) return 3;
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(memo, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs,
                           &length)) {
    return 4;
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(memo, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &copied)) {
    return 4;
  }
  text.resize(copied);
  WriteUtf8(text);
  return 0;
}

bool Answer(HWND window, UINT message, WPARAM wparam, DWORD_PTR* result) {
  return SendMessageTimeoutW(window, message, wparam, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs,
                             result) != 0;
}

// A thread that waits inside a command (say, for the clipboard) still
// answers sent messages, but a posted one comes through only once it is
// back in its loop. The text box's "modified" flag, which the program never
// reads, carries the signal: set now, cleared by the posted message.
int WaitUntilIdle(HWND window, int seconds) {
  HWND memo = FindWindowExW(window, nullptr, L"Edit", nullptr);
  if (memo == nullptr) return 3;
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
  // A thread busy with a long command does not answer at all for a while.
  DWORD_PTR modified = 0;
  while (!Answer(memo, EM_SETMODIFY, TRUE, &modified)) {
    if (!IsWindow(memo)) return 3;
    if (GetTickCount64() >= deadline) return 4;
  }
  if (!PostMessageW(memo, EM_SETMODIFY, FALSE, 0)) return 3;
  for (;;) {
    if (Answer(memo, EM_GETMODIFY, 0, &modified) && modified == 0) break;
    if (!IsWindow(memo)) return 3;
    if (GetTickCount64() >= deadline) return 4;
    Sleep(50);
  }
  // A paste waits for its text without holding the thread.
  while (GetPropW(window, pryzmol::win32::kPasteWaitingProperty) != nullptr) {
    if (!IsWindow(window)) return 3;
    if (GetTickCount64() >= deadline) return 4;
    Sleep(50);
  }
  return 0;
}

int Ping(HWND window, int milliseconds) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                             static_cast<UINT>(milliseconds), &result)
             ? 0
             : 4;
}

int PrintNames(HWND window) {
  // Not IID_IAccessible, which x86-64 mingw-w64's liboleacc.a links as an
  // import stub's code rather than the GUID (see ui/win32/accessible_name.cc).
  const IID accessible_id = __uuidof(IAccessible);
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 5;
  int status = 0;
  for (HWND child : ChildrenInZOrder(window)) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(child, static_cast<DWORD>(OBJID_CLIENT), accessible_id,
                                          reinterpret_cast<void**>(&accessible)))) {
      status = 5;
      continue;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT named = accessible->get_accName(self, &name);
    VARIANT role;
    VariantInit(&role);
    std::wstring role_text = L"?";
    if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4) {
      wchar_t text[128] = {};
      GetRoleTextW(static_cast<DWORD>(role.lVal), text, 128);
      role_text = text;
    }
    WriteUtf8(ClassOf(child) + L"\t" + role_text + L"\t" +
              (named == S_OK && name != nullptr ? std::wstring(name) : L"") + L"\n");
    SysFreeString(name);
    accessible->Release();
  }
  CoUninitialize();
  return status;
}

struct NamedColor {
  const wchar_t* name;
  int index;
};
constexpr NamedColor kColors[] = {
    {L"btnface", COLOR_BTNFACE},     {L"btntext", COLOR_BTNTEXT},
    {L"window", COLOR_WINDOW},       {L"windowtext", COLOR_WINDOWTEXT},
    {L"highlight", COLOR_HIGHLIGHT}, {L"highlighttext", COLOR_HIGHLIGHTTEXT}};

int Colors(int argc, wchar_t** argv) {
  for (const NamedColor& color : kColors) {
    const COLORREF value = GetSysColor(color.index);
    wchar_t line[64];
    swprintf(line, 64, L"%ls=%02X%02X%02X\n", color.name, GetRValue(value), GetGValue(value),
             GetBValue(value));
    WriteUtf8(line);
  }
  std::vector<INT> indexes;
  std::vector<COLORREF> values;
  for (int i = 2; i < argc; ++i) {
    const std::wstring setting = argv[i];
    const std::size_t equals = setting.find(L'=');
    if (equals == std::wstring::npos) return 1;
    const std::wstring name = setting.substr(0, equals);
    const unsigned long rgb = std::wcstoul(setting.c_str() + equals + 1, nullptr, 16);
    bool known = false;
    for (const NamedColor& color : kColors) {
      if (name == color.name) {
        indexes.push_back(color.index);
        values.push_back(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
        known = true;
      }
    }
    if (!known) return 1;
  }
  if (!indexes.empty() &&
      !SetSysColors(static_cast<int>(indexes.size()), indexes.data(), values.data())) {
    return 1;
  }
  return 0;
}

int PrintDpi() {
  HDC screen = GetDC(nullptr);
  wchar_t line[32];
  swprintf(line, 32, L"%d\n", GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);
  WriteUtf8(line);
  return 0;
}

void PrintPlace(const std::wstring& what, RECT place) {
  wchar_t line[128];
  swprintf(line, 128, L"%ls %ld %ld %ld %ld\n", what.c_str(), place.left, place.top, place.right,
           place.bottom);
  WriteUtf8(line);
}

int PrintPlaces(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  PrintPlace(ClassOf(window), client);
  for (HWND child : ChildrenInZOrder(window)) {
    RECT place = {};
    GetWindowRect(child, &place);
    PrintPlace(ClassOf(child), place);
  }
  return 0;
}

int PrintCloseBox(HWND window) {
  RECT frame = {};
  GetWindowRect(window, &frame);
  // The caption buttons sit inside the fixed frame, at its top right.
  const int border_x = GetSystemMetrics(SM_CXFIXEDFRAME);
  const int border_y = GetSystemMetrics(SM_CYFIXEDFRAME);
  const int x = frame.right - border_x - GetSystemMetrics(SM_CXSIZE) / 2;
  const int y = frame.top + border_y + GetSystemMetrics(SM_CYSIZE) / 2;
  wchar_t line[32];
  swprintf(line, 32, L"%d %d\n", x, y);
  WriteUtf8(line);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 1;
  const std::wstring command = argv[1];
  if (command == L"colors") return Colors(argc, argv);
  if (command == L"close" && argc == 3) {
    HWND other = FindWindowW(argv[2], nullptr);
    return other != nullptr && PostMessageW(other, WM_CLOSE, 0, 0) ? 0 : 3;
  }
  if (command == L"dpi") return PrintDpi();
  HWND window = MainWindow();
  if (window == nullptr) return 3;
  if (command == L"text") return PrintText(window);
  if (command == L"names") return PrintNames(window);
  if (command == L"closebox") return PrintCloseBox(window);
  if (command == L"places") return PrintPlaces(window);
  if (command == L"idle" && argc == 3) return WaitUntilIdle(window, _wtoi(argv[2]));
  if (command == L"pasting") {
    return GetPropW(window, pryzmol::win32::kPasteWaitingProperty) != nullptr ? 0 : 2;
  }
  if (command == L"ping" && argc == 3) return Ping(window, _wtoi(argv[2]));
  return 1;
}
