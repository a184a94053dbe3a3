/*
 * Shows real message boxes through ShowCentredMessageBox and measures where they stood. The call
 * is modal, so a MessageBoxCloser has to exist before it; its seen() then gives the title and
 * place to compare with the work area.
 */
#include "ui/win32/centred_message_box.h"

#include <gtest/gtest.h>

#include "ui/win32/test_support.h"

namespace pryzmol::win32 {
namespace {

using namespace pryzmol::win32::testing;

// An owner far from the middle, where Windows would put its box near it.
class CentredMessageBoxTest : public ::testing::Test {
 protected:
  CentredMessageBoxTest()
      : owner_(CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                               100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)) {}
  ~CentredMessageBoxTest() override { DestroyWindow(owner_); }

  HWND owner_;
};

TEST_F(CentredMessageBoxTest, StandsInTheMiddleOfTheWorkArea) {
  // The null owner takes the MONITOR_DEFAULTTOPRIMARY path, which picks the primary monitor.
  for (HWND owner : {owner_, HWND{nullptr}}) {
    MessageBoxCloser closer;
    EXPECT_EQ(ShowCentredMessageBox(owner, L"Tekst\r\ndrugi wiersz", L"Tytuł", MB_OK), IDOK);
    const MessageBoxSeen& box = closer.seen();
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.title, L"Tytuł");
    const POINT centre = WorkAreaCentre();
    // Halving whole pixels can lose one: a box 201 high in an area from 0 to 1040 gets top 419 and
    // bottom 620, whose middle is 519, not 520.
    EXPECT_NEAR((box.place.left + box.place.right) / 2, centre.x, 1);
    EXPECT_NEAR((box.place.top + box.place.bottom) / 2, centre.y, 1);
  }
}

TEST_F(CentredMessageBoxTest, LeavesOtherWindowsOfTheThreadWhereTheyAre) {
  {
    MessageBoxCloser closer;
    ShowCentredMessageBox(owner_, L"Tekst", L"Tytuł", MB_OK);
  }
  // The hook is gone: activating another window moves nothing.
  HWND other = CreateWindowExW(0, L"#32770", L"inny", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 20,
                               150, 80, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Its class is the one the hook looks for, so a hook left behind would move this window too.
  ASSERT_NE(other, nullptr);
  SetActiveWindow(other);
  RECT place = {};
  GetWindowRect(other, &place);
  EXPECT_EQ(place.left, 10);
  EXPECT_EQ(place.top, 20);
  DestroyWindow(other);
}

}  // namespace
}  // namespace pryzmol::win32
