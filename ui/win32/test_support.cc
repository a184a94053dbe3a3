/*
 * Posts key presses to the form and then runs the thread's queue through PumpMessages, so the keys
 * have been handled by the time a helper returns. This has to happen on the form's own thread,
 * whose queue and focus are the ones used. A message box blocks its caller in a modal loop, so a
 * thread timer finds it from inside that loop and copies what it shows into a thread-local record.
 * The other helpers read or set window and clipboard state directly.
 */
#include "ui/win32/test_support.h"

#include <cstring>
#include <cwchar>
#include <stdexcept>

namespace pryzmol::win32::testing {
namespace {

// Packs a key message's lParam: repeat count 1, scan code from bit 16, Alt in bit 29, and bits 30
// and 31 for a release. Scan code 0x1C gives 0x001C0001 going down and 0xC01C0001 coming up.
LPARAM KeyData(WORD virtual_key, bool up, bool alt) {
  const UINT scan_code = MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC);
  DWORD data = 1 | (scan_code << 16);
  if (alt) data |= 1u << 29;
  if (up) data |= 3u << 30;
  return static_cast<LPARAM>(data);
}

void PostKey(TForm1& form, WORD virtual_key, bool alt) {
  // Null when no window of this thread has the focus; the form itself then gets the key.
  HWND target = GetFocus();
  if (target == nullptr) target = form.Handle();
  const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
  const UINT up = alt ? WM_SYSKEYUP : WM_KEYUP;
  PostMessageW(target, down, virtual_key, KeyData(virtual_key, false, alt));
  PumpMessages(&form);
  // The key-down may have moved the focus or closed the window.
  if (IsWindow(target)) PostMessageW(target, up, virtual_key, KeyData(virtual_key, true, alt));
  PumpMessages(&form);
}

// A timer callback gets no pointer of ours, so it reports through this record, one per thread.
thread_local MessageBoxSeen box_seen;

BOOL CALLBACK NoteChild(HWND child, LPARAM) {
  if (!IsWindowVisible(child)) return TRUE;
  const std::wstring kind = ClassName(child);
  if (_wcsicmp(kind.c_str(), L"Button") == 0) {
    box_seen.buttons.push_back(WindowText(child));
  } else if (_wcsicmp(kind.c_str(), L"Static") == 0) {
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    if ((style & SS_TYPEMASK) == SS_ICON) {
      // An icon control counts only if it really holds an image.
      if (SendMessageW(child, STM_GETICON, 0, 0) != 0) box_seen.shows_icon = true;
    } else if (!WindowText(child).empty()) {
      box_seen.text = WindowText(child);
    }
  }
  return TRUE;
}

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
  // #32770 is the system's class for dialogs, so another visible dialog of this thread would match
  // too.
  if (IsWindowVisible(window) && ClassName(window) == L"#32770") {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK CloseMessageBox(HWND, UINT, UINT_PTR, DWORD) {
  // One box per closer: once a box is recorded, later ticks leave the record and any further box
  // alone.
  if (box_seen.shown) return;
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr) return;
  box_seen.shown = true;
  box_seen.title = WindowText(box);
  GetWindowRect(box, &box_seen.place);
  if (HWND owner = GetWindow(box, GW_OWNER)) box_seen.owner_enabled = IsWindowEnabled(owner);
  EnumChildWindows(box, NoteChild, 0);
  HWND first_button = FindWindowExW(box, nullptr, L"Button", nullptr);
  // Posted, not sent, so the box handles the click only after this callback has returned.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(first_button), BN_CLICKED),
               reinterpret_cast<LPARAM>(first_button));
}

}  // namespace

bool WaitForPaste(TForm1& form, DWORD timeout_ms) {
  const ULONGLONG give_up_at = GetTickCount64() + timeout_ms;
  PumpMessages(&form);
  while (form.PasteWaiting()) {
    const ULONGLONG now = GetTickCount64();
    if (now >= give_up_at) return false;
    // Sleeps until new input arrives or the rest of the time is over; the loop then tests the
    // paste before the deadline, so one that finishes at the last moment still counts.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(give_up_at - now), QS_ALLINPUT);
    PumpMessages(&form);
  }
  return true;
}

std::optional<int> PumpMessages(TForm1* form) {
  std::optional<int> quit;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Kept for the caller instead of dispatched, while the rest of the queue is still emptied.
    if (message.message == WM_QUIT) {
      quit = static_cast<int>(message.wParam);
      continue;
    }
    // A key the form takes here skips TranslateMessage and so makes no WM_CHAR.
    if (form != nullptr && form->HandleDialogKeys(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return quit;
}

void PressKey(TForm1& form, WORD virtual_key) {
  PostKey(form, virtual_key, false);
}
void PressAltKey(TForm1& form, WORD virtual_key) {
  PostKey(form, virtual_key, true);
}

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // Room for the terminating NUL, then cut to what was copied: "OK" needs three characters and
  // ends as two.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

std::wstring ClassName(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

RECT RectInParent(HWND control) {
  RECT rect = {};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::pair<DWORD, DWORD> Selection(HWND edit) {
  DWORD start = 0;
  DWORD end = 0;
  // Uses the pointers because the return value has only 16 bits for each position.
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

void Select(HWND edit, int start, int end) {
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(start), end);
}

void SetText(HWND window, const std::wstring& text) {
  SetWindowTextW(window, text.c_str());
}

void SetClipboardText(const std::wstring& text) {
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) throw std::runtime_error("GlobalAlloc failed");
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  if (!OpenClipboard(nullptr)) throw std::runtime_error("OpenClipboard failed");
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

void ClearClipboard() {
  if (!OpenClipboard(nullptr)) throw std::runtime_error("OpenClipboard failed");
  EmptyClipboard();
  CloseClipboard();
}

std::optional<std::wstring> ClipboardText() {
  if (!OpenClipboard(nullptr)) throw std::runtime_error("OpenClipboard failed");
  std::optional<std::wstring> text;
  // Without Unicode text the result is nullopt, which differs from an empty string.
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// With no window, the timer fires only while this thread dispatches messages, so clearing the
// record after SetTimer loses nothing.
MessageBoxCloser::MessageBoxCloser() : timer_(SetTimer(nullptr, 0, 50, CloseMessageBox)) {
  box_seen = {};
}

MessageBoxCloser::~MessageBoxCloser() {
  KillTimer(nullptr, timer_);
}

// Refers to the thread's shared record, which the next closer on this thread clears; copy what
// must outlast that.
const MessageBoxSeen& MessageBoxCloser::seen() const {
  return box_seen;
}

POINT WorkAreaCentre() {
  RECT area = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
}

}  // namespace pryzmol::win32::testing
