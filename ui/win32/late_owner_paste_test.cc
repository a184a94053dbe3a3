// Pasting while another program owns the clipboard and renders its text only
// after a delay (testing/late_renderer.cc, started beside this test).
#include <gtest/gtest.h>

#include <string>

#include "ui/win32/Unit1.h"
#include "ui/win32/paste_waiting_property.h"
#include "ui/win32/test_support.h"

namespace pryzmol::win32 {
namespace {

using namespace pryzmol::win32::testing;

constexpr wchar_t kLateText[] = L"Spóźniony tekst";

// The other program, owning the clipboard until another one takes it.
class LateOwner {
 public:
  LateOwner(int delay_ms, const std::wstring& text) {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    path.erase(path.find_last_of(L"\\/") + 1);
    path += L"late_renderer.exe";
    std::wstring command_line =
        L"\"" + path + L"\" " + std::to_wstring(delay_ms) + L" \"" + text + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process_)) {
      return;
    }
    // It owns the clipboard once its window is the owner.
    const ULONGLONG give_up_at = GetTickCount64() + 30000;
    while (GetTickCount64() < give_up_at) {
      HWND window = FindWindowW(L"LateRenderer", nullptr);
      if (window != nullptr && GetClipboardOwner() == window) {
        owns_ = true;
        break;
      }
      Sleep(20);
    }
  }

  ~LateOwner() {
    if (process_.hProcess == nullptr) return;
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 10000);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }

  LateOwner(const LateOwner&) = delete;
  LateOwner& operator=(const LateOwner&) = delete;

  bool owns_clipboard() const { return owns_; }

 private:
  PROCESS_INFORMATION process_ = {};
  bool owns_ = false;
};

class LateOwnerPasteTest : public ::testing::Test {
 protected:
  LateOwnerPasteTest() : form_(GetModuleHandleW(nullptr), L"Pryzmol Wertal") {
    form_.Show(SW_SHOWNORMAL);
    SetForegroundWindow(form_.Handle());
    PumpMessages(&form_);
  }

  ~LateOwnerPasteTest() override { ClearClipboard(); }

  HCURSOR MemoCursor() {
    SendMessageW(form_.Memo1, WM_SETCURSOR, reinterpret_cast<WPARAM>(form_.Memo1),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  }

  TForm1 form_;
};

TEST_F(LateOwnerPasteTest, ATextRenderedWithinTheBoundGoesWhereTheCaretWasAsOneUndoStep) {
  SetText(form_.Memo1, L"Ala kota");
  Select(form_.Memo1, 4, 4);
  LateOwner owner(1000, kLateText);
  ASSERT_TRUE(owner.owns_clipboard());

  form_.Button2Click();
  ASSERT_TRUE(form_.PasteWaiting()) << "the window procedure waited for the owner";
  EXPECT_EQ(MemoCursor(), LoadCursorW(nullptr, IDC_APPSTARTING));
  EXPECT_NE(GetPropW(form_.Handle(), kPasteWaitingProperty), nullptr);
  // Refused while the paste waits: a key, another paste, Format. A caret moved
  // meanwhile does not move where the text goes.
  PressKey(form_, VK_RETURN);
  form_.Button2Click();
  form_.Button1Click();
  Select(form_.Memo1, 0, 0);
  EXPECT_EQ(WindowText(form_.Memo1), L"Ala kota");

  ASSERT_TRUE(WaitForPaste(form_));
  EXPECT_EQ(WindowText(form_.Memo1), std::wstring(L"Ala ") + kLateText + L"kota");
  EXPECT_NE(MemoCursor(), LoadCursorW(nullptr, IDC_APPSTARTING));
  EXPECT_EQ(GetPropW(form_.Handle(), kPasteWaitingProperty), nullptr);
  SendMessageW(form_.Memo1, EM_UNDO, 0, 0);
  EXPECT_EQ(WindowText(form_.Memo1), L"Ala kota");
}

TEST_F(LateOwnerPasteTest, ATextLaterThanTheBoundIsGivenUpDroppedAndPastedAgainWhenRendered) {
  SetText(form_.Memo1, L"Ala kota");
  Select(form_.Memo1, 4, 4);
  // Late enough that the first paste is given up well before the text comes.
  LateOwner owner(8000, kLateText);
  ASSERT_TRUE(owner.owns_clipboard());

  form_.Button2Click();
  ASSERT_TRUE(form_.PasteWaiting());
  // The window answers meanwhile: About opens and closes again.
  MessageBoxCloser closer;
  form_.Button4Click();
  EXPECT_TRUE(closer.seen().shown);
  EXPECT_TRUE(form_.PasteWaiting());

  ASSERT_TRUE(WaitForPaste(form_));
  EXPECT_EQ(WindowText(form_.Memo1), L"Ala kota") << "given up as if the clipboard held no text";
  EXPECT_NE(MemoCursor(), LoadCursorW(nullptr, IDC_APPSTARTING));

  // Each paste gives up after its bound, so it takes a few until the owner
  // has rendered; the late text of the first is dropped, never inserted.
  const ULONGLONG give_up_at = GetTickCount64() + 60000;
  while (WindowText(form_.Memo1) == L"Ala kota" && GetTickCount64() < give_up_at) {
    form_.Button2Click();
    ASSERT_TRUE(WaitForPaste(form_));
  }
  EXPECT_EQ(WindowText(form_.Memo1), std::wstring(L"Ala ") + kLateText + L"kota");
  // Nothing else is on its way.
  PumpMessages(&form_);
  EXPECT_EQ(WindowText(form_.Memo1), std::wstring(L"Ala ") + kLateText + L"kota");
}

}  // namespace
}  // namespace pryzmol::win32
