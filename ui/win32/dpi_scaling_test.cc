/*
 * Checks the scaling arithmetic against fixed numbers, and the outer window size against what
 * AdjustWindowRectEx itself gives.
 */
#include "ui/win32/dpi_scaling.h"

#include <gtest/gtest.h>

namespace pryzmol::win32 {
namespace {

TEST(DpiScalingTest, ScalesDesignPixelsRoundingToNearest) {
  struct Case {
    int design;
    int dpi;
    int expected;
  };
  // 406 at 120 dpi is 507.5 and 11 at 144 is 16.5; both halves go up.
  for (const Case c : {Case{406, 96, 406}, Case{406, 120, 508}, Case{280, 144, 420},
                       Case{11, 144, 17}, Case{73, 192, 146}, Case{25, 168, 44}}) {
    EXPECT_EQ(ScaleToDpi(c.design, c.dpi), c.expected) << c.design << " at " << c.dpi;
  }
}

TEST(DpiScalingTest, ScalesAPlaceToARectangle) {
  const RECT rect = ScaleToDpi(ui::Rect{8, 248, 73, 25}, 144);
  EXPECT_EQ(rect.left, 12);
  EXPECT_EQ(rect.top, 372);
  // The width 73 becomes 109.5, so 110, and the height 25 becomes 37.5, so 38.
  EXPECT_EQ(rect.right, 12 + 110);
  EXPECT_EQ(rect.bottom, 372 + 38);
}

TEST(DpiScalingTest, OuterSizeAddsTheFrameOfTheStyles) {
  constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT expected = {0, 0, 406, 280};
  AdjustWindowRectEx(&expected, kStyle, FALSE, 0);
  // The expected frame has the system's metrics, so the two agree where the system DPI is 96.
  const SIZE outer = OuterSizeForClient(406, 280, kStyle, 0, 96);
  EXPECT_EQ(outer.cx, expected.right - expected.left);
  EXPECT_EQ(outer.cy, expected.bottom - expected.top);
  EXPECT_GT(outer.cy, 280 + GetSystemMetrics(SM_CYCAPTION) - 1);
}

}  // namespace
}  // namespace pryzmol::win32
