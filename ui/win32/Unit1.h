// The main window of the Windows program: a text box and five command
// buttons, built from the shared design (ui/main_window_design.h).
#ifndef PRYZMOL_UI_WIN32_UNIT1_H_
#define PRYZMOL_UI_WIN32_UNIT1_H_

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "ui/win32/design_font.h"

namespace pryzmol::win32 {

class TForm1 {
 public:
  // Creates the window, still hidden, at the designed place.
  // Throws std::system_error when Windows refuses.
  TForm1(HINSTANCE instance, std::wstring application_title);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  void Show(int show_command);
  HWND Handle() const { return handle_; }  // nullptr once the window is gone

  // For the message loop, before TranslateMessage: lets the dialog manager
  // move the focus with Tab and click buttons with their Alt letters.
  // True when the message has been dealt with.
  bool HandleDialogKeys(MSG& message);

  // From a paste's request until its text is in the text box or the paste
  // is given up. Meanwhile the text box takes no keys and Format waits for
  // nothing: both are refused.
  bool PasteWaiting() const { return paste_ticket_ != 0; }

  HWND Memo1 = nullptr;
  HWND Button1 = nullptr;
  HWND Button2 = nullptr;
  HWND Button3 = nullptr;
  HWND Button4 = nullptr;
  HWND Button5 = nullptr;

  void Button1Click();  // Format
  void Button2Click();  // Paste
  void Button3Click();  // Copy
  void Button4Click();  // About
  void Button5Click();  // Exit

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK MemoProcedure(HWND memo, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR subclass_id, DWORD_PTR form);
  LRESULT HandleMemoMessage(HWND memo, UINT message, WPARAM wparam, LPARAM lparam);

  bool OnCreate();
  void OnActivate(bool active);
  void OnCommand(int id, HWND control, UINT code);
  void OnNextDialogControl(WPARAM which, bool is_handle);
  void OnDpiChanged(int dpi, const RECT& suggested);
  void OnSystemColorsChanged();
  void Repaint();
  void OnDestroy();

  void OnPasteAsked();
  void OnPasteArrived(WPARAM ticket, std::unique_ptr<std::wstring> text);
  void OnPasteBound();
  void EndPaste();
  void UpdateMemoCursor();

  std::array<HWND*, 6> Fields();  // in the design's field order
  void ApplyDesign(int dpi);
  void RunCommand(int id);

  HINSTANCE instance_;
  std::wstring application_title_;
  HWND handle_ = nullptr;
  HWND last_focus_ = nullptr;  // given back when the window is activated again
  FontHandle font_;
  WPARAM paste_ticket_ = 0;  // the waiting paste's, 0 when none waits
  DWORD paste_start_ = 0;    // the selection when the paste was asked for
  DWORD paste_end_ = 0;
};

}  // namespace pryzmol::win32

#endif  // PRYZMOL_UI_WIN32_UNIT1_H_
