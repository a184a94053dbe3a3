// Exit, in the form and in the real program.
#include <gtest/gtest.h>

#include <string>

#include "ui/win32/Unit1.h"
#include "ui/win32/test_support.h"

namespace pryzmol::win32 {
namespace {

using namespace pryzmol::win32::testing;

// A hook procedure gets no pointer of the caller's, so it leaves its findings here.
thread_local std::vector<UINT> closing_messages;

LRESULT CALLBACK NoteClosingMessages(int code, WPARAM wparam, LPARAM lparam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
  // `lparam` is read as a CWPSTRUCT only for HC_ACTION, hence the order of the two conditions.
  // WH_CALLWNDPROC reports sent messages, not posted ones.
  if (code == HC_ACTION && (call->message == WM_CLOSE || call->message == WM_QUERYENDSESSION)) {
    closing_messages.push_back(call->message);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST(ExitTest, EndsTheLoopWithCodeZeroWithoutClosingQuestions) {
  TForm1 form(GetModuleHandleW(nullptr), L"Pryzmol Wertal");
  form.Show(SW_SHOWNORMAL);
  PumpMessages(&form);
  SetWindowTextW(form.Memo1, L"Niezapisany tekst");
  // Kept now because form.Handle() is null once the window is gone.
  HWND window = form.Handle();

  closing_messages.clear();
  HHOOK hook =
      SetWindowsHookExW(WH_CALLWNDPROC, NoteClosingMessages, nullptr, GetCurrentThreadId());
  form.Button5Click();
  const std::optional<int> exit_code = PumpMessages(&form);
  UnhookWindowsHookEx(hook);

  EXPECT_TRUE(closing_messages.empty());
  EXPECT_FALSE(IsWindow(window)) << "the window and its controls are released";
  EXPECT_EQ(form.Handle(), nullptr);
  // An empty optional does not equal 0, so this also fails if the pump returns no exit code.
  EXPECT_EQ(exit_code, 0);
}

// The real program, started as its own process.
class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    // Keeps the directory with its last separator; the program must lie beside the test's own
    // executable.
    path.erase(path.find_last_of(L"\\/") + 1);
    path += L"pryzmol-wertal.exe";

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    started_ = CreateProcessW(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_);
  }

  ~ProgramTest() override {
    // Without a started process there are no handles to close.
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      // A test that failed half-way must not leave the program running.
      TerminateProcess(process_.hProcess, 99);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }

  // The program's main window, once it is shown.
  HWND MainWindow() {
    // 300 attempts with 50 ms between them wait about 15 seconds for start-up.
    for (int attempt = 0; attempt < 300; ++attempt) {
      HWND window = nullptr;
      // Passing the last window found continues the search after it. Other processes may have a
      // window of this class, so the process id decides.
      while ((window = FindWindowExW(nullptr, window, L"TForm1", nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == process_.dwProcessId && IsWindowVisible(window)) return window;
      }
      Sleep(50);
    }
    return nullptr;
  }

  DWORD ExitCode() {
    // On a timeout STILL_ACTIVE is returned, which is not 0 and so fails the tests' comparison.
    if (WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

  BOOL started_ = FALSE;
  PROCESS_INFORMATION process_ = {};
};

TEST_F(ProgramTest, ExitButtonEndsItWithCodeZero) {
  ASSERT_TRUE(started_);
  HWND window = MainWindow();
  ASSERT_NE(window, nullptr);
  HWND exit_button = FindWindowExW(window, nullptr, L"Button", L"&Koniec");
  ASSERT_NE(exit_button, nullptr);
  // Posted, so the test does not wait inside the other process's handler while its window goes
  // away.
  PostMessageW(exit_button, BM_CLICK, 0, 0);
  EXPECT_EQ(ExitCode(), 0u);
}

TEST_F(ProgramTest, ClosingTheWindowEndsItWithCodeZero) {
  ASSERT_TRUE(started_);
  HWND window = MainWindow();
  ASSERT_NE(window, nullptr);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCode(), 0u);
}

}  // namespace
}  // namespace pryzmol::win32
