#include "ui/win32/Unit1.h"

// commctrl.h needs windows.h first, which Unit1.h brings.
#include <commctrl.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "ui/fixed_texts.h"
#include "ui/format_command.h"
#include "ui/main_window_design.h"
#include "ui/win32/accessible_name.h"
#include "ui/win32/centred_message_box.h"
#include "ui/win32/clipboard_text_reader.h"
#include "ui/win32/dpi_scaling.h"
#include "ui/win32/escaped_exception.h"
#include "ui/win32/paste_waiting_property.h"
#include "ui/win32/wide_text.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace pryzmol::win32 {
namespace {

using ui::kMainWindow;

static_assert(kMainWindow.controls[0].name == "Memo1");
static_assert(kMainWindow.controls[1].name == "Button1");
static_assert(kMainWindow.controls[2].name == "Button2");
static_assert(kMainWindow.controls[3].name == "Button3");
static_assert(kMainWindow.controls[4].name == "Button4");
static_assert(kMainWindow.controls[5].name == "Button5");

constexpr wchar_t kClassName[] = L"TForm1";
// A fixed frame with the system menu and the close box only.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kFormExStyle = 0;
// Clear of IDOK (1) and IDCANCEL (2), which the dialog manager sends for Enter
// and Esc and which must click nothing.
constexpr int kFirstControlId = 100;

// A paste's text, posted by the thread that read it (ui/win32/clipboard_text_reader.h).
constexpr UINT kPasteArrived = WM_APP + 1;
constexpr UINT_PTR kPasteBoundTimer = 1;
constexpr UINT_PTR kMemoSubclass = 1;
// As long as the one-key cleaner waits for the clipboard's owner.
constexpr DWORD kPasteBoundMs = 3000;

// Counts across forms, so that a text read for a form that is gone can never
// pass for the paste of a later one.
WPARAM last_paste_ticket = 0;

WPARAM NextPasteTicket() {
  if (++last_paste_ticket == 0) ++last_paste_ticket;
  return last_paste_ticket;
}

// What would change the text box's text or start another paste while one
// waits. Tab stays: it only moves the focus.
bool RefusedWhilePasteWaits(UINT message, WPARAM wparam) {
  switch (message) {
    case WM_KEYDOWN:
      return wparam != VK_TAB;
    case WM_CHAR:
      return wparam != L'\t';
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
      return true;
    default:
      return false;
  }
}

struct ControlClass {
  const wchar_t* name;
  DWORD style;
  DWORD ex_style;
};

ControlClass ClassFor(ui::ControlKind kind) {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  if (kind == ui::ControlKind::kMemo) {
    // Wraps at its right edge (no ES_AUTOHSCROLL), no scroll bars, Enter
    // starts a new line, the selection hides without the focus (no
    // ES_NOHIDESEL). Without ES_AUTOVSCROLL a multi-line edit control refuses
    // text that does not fit what it shows, and Format would cut long texts.
    return {L"EDIT", kChild | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, WS_EX_CLIENTEDGE};
  }
  // BS_NOTIFY reports focus changes, so the focused button can be made the
  // default one, as in a dialog box: then Enter clicks it.
  return {L"BUTTON", kChild | BS_PUSHBUTTON | BS_NOTIFY, 0};
}

std::size_t FieldIndex(std::string_view name) {
  for (std::size_t i = 0; i < kMainWindow.controls.size(); ++i) {
    if (kMainWindow.controls[i].name == name) return i;
  }
  return kMainWindow.controls.size();
}

int ControlId(std::size_t field_index) {
  return kFirstControlId + static_cast<int>(field_index);
}

void RegisterFormClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW form_class = {};
  form_class.cbSize = sizeof form_class;
  if (GetClassInfoExW(instance, kClassName, &form_class)) return;
  form_class.lpfnWndProc = procedure;
  form_class.hInstance = instance;
  form_class.hIcon = LoadIconW(instance, L"MAINICON");
  form_class.hIconSm = static_cast<HICON>(
      LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  form_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  form_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  form_class.lpszClassName = kClassName;
  if (RegisterClassExW(&form_class) == 0) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "RegisterClassExW");
  }
}

SIZE OuterSize(int dpi) {
  return OuterSizeForClient(ScaleToDpi(kMainWindow.client_width, dpi),
                            ScaleToDpi(kMainWindow.client_height, dpi), kFormStyle, kFormExStyle,
                            dpi);
}

}  // namespace

TForm1::TForm1(HINSTANCE instance, std::wstring application_title)
    : instance_(instance), application_title_(std::move(application_title)) {
  RegisterFormClass(instance_, WindowProcedure);
  const SIZE outer = OuterSize(ui::kDesignDpi);  // corrected in OnCreate for the real DPI
  const std::wstring caption = Widen(kMainWindow.caption);
  CreateWindowExW(kFormExStyle, kClassName, caption.c_str(), kFormStyle, kMainWindow.left,
                  kMainWindow.top, outer.cx, outer.cy, nullptr, nullptr, instance_, this);
  if (handle_ == nullptr) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "CreateWindowExW");
  }
}

TForm1::~TForm1() {
  if (handle_ != nullptr) DestroyWindow(handle_);
}

void TForm1::Show(int show_command) {
  ShowWindow(handle_, show_command);
  UpdateWindow(handle_);
}

bool TForm1::HandleDialogKeys(MSG& message) {
  if (handle_ == nullptr) return false;
  // Esc does nothing. A multi-line edit control that the dialog manager
  // serves would post WM_CLOSE to its parent for it, closing the window.
  if (message.hwnd == Memo1 && message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
    return true;
  }
  return IsDialogMessageW(handle_, &message) != FALSE;
}

std::array<HWND*, 6> TForm1::Fields() {
  return {&Memo1, &Button1, &Button2, &Button3, &Button4, &Button5};
}

LRESULT CALLBACK TForm1::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* form =
        static_cast<TForm1*>(reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
    form->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  // A C++ exception must not unwind into Windows: report it and go on.
  try {
    return form->HandleMessage(message, wparam, lparam);
  } catch (...) {
    ReportEscapedException(window, form->application_title_, std::current_exception());
    return message == WM_CREATE ? -1 : 0;
  }
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate() ? 0 : -1;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wparam) != WA_INACTIVE);
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), reinterpret_cast<HWND>(lparam), HIWORD(wparam));
      return 0;
    case WM_NEXTDLGCTL:
      OnNextDialogControl(wparam, LOWORD(lparam) != 0);
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_SYSCOLORCHANGE:
      OnSystemColorsChanged();
      return 0;
    case WM_THEMECHANGED:
      Repaint();
      return 0;
    case kPasteArrived:
      OnPasteArrived(wparam, TakeClipboardText(lparam));
      return 0;
    case WM_TIMER:
      if (wparam == kPasteBoundTimer) OnPasteBound();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_NCDESTROY: {
      HWND window = std::exchange(handle_, nullptr);
      for (HWND* field : Fields()) *field = nullptr;
      last_focus_ = nullptr;
      paste_ticket_ = 0;  // a text still on its way is dropped with the window
      RemovePropW(window, kPasteWaitingProperty);
      font_.reset();  // no control uses it any more
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      return DefWindowProcW(window, message, wparam, lparam);
    }
    default:
      return DefWindowProcW(handle_, message, wparam, lparam);
  }
}

LRESULT CALLBACK TForm1::MemoProcedure(HWND memo, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR, DWORD_PTR form) {
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(memo, MemoProcedure, kMemoSubclass);
    return DefSubclassProc(memo, message, wparam, lparam);
  }
  try {
    return reinterpret_cast<TForm1*>(form)->HandleMemoMessage(memo, message, wparam, lparam);
  } catch (...) {
    auto* owner = reinterpret_cast<TForm1*>(form);
    ReportEscapedException(owner->handle_, owner->application_title_, std::current_exception());
    return 0;
  }
}

LRESULT TForm1::HandleMemoMessage(HWND memo, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PASTE:
      OnPasteAsked();
      return 0;
    case WM_CHAR:
      // Ctrl+V and Shift+Insert are caught here too, in case the edit
      // control pastes for them without a WM_PASTE.
      if (wparam == 0x16) {
        OnPasteAsked();
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (wparam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0) {
        OnPasteAsked();
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (PasteWaiting() && LOWORD(lparam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
      }
      break;
    default:
      break;
  }
  if (PasteWaiting() && RefusedWhilePasteWaits(message, wparam)) return 0;
  return DefSubclassProc(memo, message, wparam, lparam);
}

bool TForm1::OnCreate() {
  const std::array<HWND*, 6> fields = Fields();
  // The dialog manager tabs through the children in the order they were
  // created, so they are created in tab order.
  for (const ui::ControlDesign& control : ui::ControlsInTabOrder(kMainWindow)) {
    const std::size_t index = FieldIndex(control.name);
    const ControlClass control_class = ClassFor(control.kind);
    const std::wstring caption = Widen(control.caption);
    *fields[index] = CreateWindowExW(
        control_class.ex_style, control_class.name, caption.c_str(), control_class.style, 0, 0, 0,
        0, handle_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(index))), instance_,
        nullptr);
    if (*fields[index] == nullptr) return false;
  }
  // The buttons are named by their captions; the text box has none, so a
  // screen reader gets its name from here.
  SetAccessibleName(Memo1, Widen(ui::kTextBoxName));
  // A long pasted thread must not be cut at the default of about 32,000
  // characters: 0 lifts the limit.
  SendMessageW(Memo1, EM_SETLIMITTEXT, 0, 0);
  // Every way of pasting (Wklej, Ctrl+V, Shift+Insert, the context menu)
  // passes the text box's window procedure.
  if (!SetWindowSubclass(Memo1, MemoProcedure, kMemoSubclass, reinterpret_cast<DWORD_PTR>(this))) {
    return false;
  }
  const int dpi = WindowDpi(handle_);
  ApplyDesign(dpi);
  const SIZE outer = OuterSize(dpi);
  SetWindowPos(handle_, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  last_focus_ = Memo1;
  return true;
}

void TForm1::ApplyDesign(int dpi) {
  FontHandle font = CreateDesignFont(kMainWindow.font, dpi);
  const std::array<HWND*, 6> fields = Fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const RECT place = ScaleToDpi(kMainWindow.controls[i].place, dpi);
    SetWindowPos(*fields[i], nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(*fields[i], WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  }
  font_ = std::move(font);  // the old one only now, when no control uses it
}

void TForm1::OnActivate(bool active) {
  // The focus goes back to the control that had it, not to the window itself.
  if (!active) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(handle_, focus)) last_focus_ = focus;
    return;
  }
  SetFocus(last_focus_ != nullptr && IsWindow(last_focus_) ? last_focus_ : Memo1);
}

void TForm1::OnCommand(int id, HWND control, UINT code) {
  // Commands without a control (IDOK, IDCANCEL from the dialog manager) do nothing.
  if (control == nullptr || GetParent(control) != handle_) return;
  switch (code) {
    case BN_SETFOCUS:
      SendMessageW(control, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      break;
    case BN_KILLFOCUS:
      SendMessageW(control, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      break;
    case BN_CLICKED:
      RunCommand(id);
      break;
    default:
      break;
  }
}

void TForm1::RunCommand(int id) {
  const int index = id - kFirstControlId;
  if (index < 0 || static_cast<std::size_t>(index) >= kMainWindow.controls.size()) return;
  switch (kMainWindow.controls[static_cast<std::size_t>(index)].on_click) {
    case ui::Command::kFormat:
      Button1Click();
      break;
    case ui::Command::kPaste:
      Button2Click();
      break;
    case ui::Command::kCopy:
      Button3Click();
      break;
    case ui::Command::kAbout:
      Button4Click();
      break;
    case ui::Command::kExit:
      Button5Click();
      break;
    case ui::Command::kNone:
      break;
  }
}

void TForm1::OnNextDialogControl(WPARAM which, bool is_handle) {
  // What a dialog box does; a multi-line edit control asks for it on Tab.
  HWND next = is_handle ? reinterpret_cast<HWND>(which)
                        : GetNextDlgTabItem(handle_, GetFocus(), which != 0);
  if (next != nullptr) SetFocus(next);
}

void TForm1::OnDpiChanged(int dpi, const RECT& suggested) {
  ApplyDesign(dpi);
  const SIZE outer = OuterSize(dpi);
  SetWindowPos(handle_, nullptr, suggested.left, suggested.top, outer.cx, outer.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::OnSystemColorsChanged() {
  // Only top-level windows hear of it; the common controls need it passed
  // on to drop the colours and brushes they keep.
  for (HWND* field : Fields()) SendMessageW(*field, WM_SYSCOLORCHANGE, 0, 0);
  Repaint();
}

void TForm1::Repaint() {
  // The form's background and the controls' faces and text box all take the
  // system colours when painted, so painting everything again follows them.
  RedrawWindow(handle_, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TForm1::OnDestroy() {
  PostQuitMessage(0);
}

void TForm1::OnPasteAsked() {
  if (PasteWaiting()) return;
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(Memo1, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const WPARAM ticket = NextPasteTicket();
  if (!ReadClipboardTextInBackground(handle_, kPasteArrived, ticket, kPasteBoundMs)) return;
  paste_ticket_ = ticket;
  paste_start_ = start;
  paste_end_ = end;
  SetPropW(handle_, kPasteWaitingProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(1)));
  SetTimer(handle_, kPasteBoundTimer, kPasteBoundMs, nullptr);
  UpdateMemoCursor();
}

void TForm1::OnPasteArrived(WPARAM ticket, std::unique_ptr<std::wstring> text) {
  if (ticket != paste_ticket_) return;  // given up already: the text is dropped
  if (text != nullptr && !text->empty()) {
    SendMessageW(Memo1, EM_SETSEL, paste_start_, static_cast<LPARAM>(paste_end_));
    SendMessageW(Memo1, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text->c_str()));
  }
  // Only now: a long text takes a while to lay out, and the paste is done
  // when the text box holds it.
  EndPaste();
}

void TForm1::OnPasteBound() {
  // As if the clipboard held no text: the text box stays as it was.
  if (PasteWaiting()) EndPaste();
}

void TForm1::EndPaste() {
  paste_ticket_ = 0;
  RemovePropW(handle_, kPasteWaitingProperty);
  KillTimer(handle_, kPasteBoundTimer);
  UpdateMemoCursor();
}

void TForm1::UpdateMemoCursor() {
  // The pointer changes by itself only when it moves; one resting on the
  // text box is told now.
  POINT pointer = {};
  if (GetCursorPos(&pointer) && WindowFromPoint(pointer) == Memo1) {
    SendMessageW(Memo1, WM_SETCURSOR, reinterpret_cast<WPARAM>(Memo1),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  }
}

void TForm1::Button1Click() {
  if (PasteWaiting()) return;
  const int length = GetWindowTextLengthW(Memo1);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(Memo1, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied));
  if (const std::optional<std::wstring> formatted = ui::FormattedText(std::wstring_view(text))) {
    // Select all, then replace with undo allowed: one edit that Ctrl+Z takes back.
    SendMessageW(Memo1, EM_SETSEL, 0, -1);
    SendMessageW(Memo1, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(formatted->c_str()));
  }
}

void TForm1::Button2Click() {
  SendMessageW(Memo1, WM_PASTE, 0, 0);
}

void TForm1::Button3Click() {
  SendMessageW(Memo1, EM_SETSEL, 0, -1);
  SendMessageW(Memo1, WM_COPY, 0, 0);
}

void TForm1::Button4Click() {
  ShowCentredMessageBox(handle_, Widen(ui::AboutText("\r\n")), application_title_, MB_OK);
}

void TForm1::Button5Click() {
  // Ends the program at once: no WM_CLOSE, so nothing is asked; destroying
  // the window releases it and its controls and ends the message loop.
  DestroyWindow(handle_);
}

}  // namespace pryzmol::win32
