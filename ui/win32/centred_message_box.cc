#include "ui/win32/centred_message_box.h"

#include <cwchar>

namespace pryzmol::win32 {
namespace {

// The box is sized only while it is being created, so it is moved when it is
// first activated, before it is painted. One box at a time per thread.
thread_local HHOOK centring_hook = nullptr;
thread_local HMONITOR centring_monitor = nullptr;

bool IsDialogBox(HWND window) {
  wchar_t class_name[16] = {};
  GetClassNameW(window, class_name, static_cast<int>(std::size(class_name)));
  return std::wcscmp(class_name, L"#32770") == 0;
}

void CentreOnWorkArea(HWND box, HMONITOR monitor) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  RECT box_rect = {};
  if (!GetMonitorInfoW(monitor, &info) || !GetWindowRect(box, &box_rect)) return;
  const RECT& area = info.rcWork;
  const int width = box_rect.right - box_rect.left;
  const int height = box_rect.bottom - box_rect.top;
  const int left = area.left + (area.right - area.left - width) / 2;
  const int top = area.top + (area.bottom - area.top - height) / 2;
  SetWindowPos(box, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK CentreWhenActivated(int code, WPARAM wparam, LPARAM lparam) {
  HHOOK hook = centring_hook;
  if (code == HCBT_ACTIVATE && IsDialogBox(reinterpret_cast<HWND>(wparam))) {
    CentreOnWorkArea(reinterpret_cast<HWND>(wparam), centring_monitor);
    UnhookWindowsHookEx(hook);
    centring_hook = nullptr;
  }
  return CallNextHookEx(hook, code, wparam, lparam);
}

}  // namespace

int ShowCentredMessageBox(HWND owner, const std::wstring& text, const std::wstring& title,
                          UINT type) {
  centring_monitor = MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY);
  centring_hook = SetWindowsHookExW(WH_CBT, CentreWhenActivated, nullptr, GetCurrentThreadId());
  const int result = MessageBoxW(owner, text.c_str(), title.c_str(), type);
  if (centring_hook != nullptr) {  // the box never came up
    UnhookWindowsHookEx(centring_hook);
    centring_hook = nullptr;
  }
  return result;
}

}  // namespace pryzmol::win32
