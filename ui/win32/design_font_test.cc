/*
 * Makes fonts from the main window's design and reads each back twice: the LOGFONTW shows what was
 * asked for, the TEXTMETRICW what GDI really chose.
 */
#include "ui/win32/design_font.h"

#include <gtest/gtest.h>

#include "ui/main_window_design.h"

namespace pryzmol::win32 {
namespace {

struct FontSeen {
  LOGFONTW asked = {};
  TEXTMETRICW made = {};
};

FontSeen Make(int dpi) {
  FontSeen seen;
  FontHandle font = CreateDesignFont(ui::kMainWindow.font, dpi);
  GetObjectW(font.get(), sizeof seen.asked, &seen.asked);
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font.get());
  GetTextMetricsW(screen, &seen.made);
  // The font must leave the device context before its FontHandle deletes it at the end of this
  // function.
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return seen;
}

TEST(DesignFontTest, AtTheDesignDpiIsTheDesignedFace) {
  const FontSeen font = Make(ui::kDesignDpi);
  EXPECT_STREQ(font.asked.lfFaceName, L"MS Sans Serif");
  EXPECT_EQ(font.asked.lfHeight, -11);
  EXPECT_EQ(font.asked.lfWeight, FW_NORMAL);
  EXPECT_FALSE(font.asked.lfItalic);
  // Height without internal leading is what a negative lfHeight asks for.
  EXPECT_EQ(font.made.tmHeight - font.made.tmInternalLeading, 11);
}

TEST(DesignFontTest, ScaledItGrowsAndStaysSharp) {
  struct Case {
    int dpi;
    int height;
  };
  // 8 points at each DPI.
  for (const Case c : {Case{120, -13}, Case{144, -16}, Case{192, -21}}) {
    const FontSeen font = Make(c.dpi);
    // For example, 8 * 192 / 72 is 21.33, so 21.
    EXPECT_EQ(font.asked.lfHeight, c.height) << c.dpi;
    EXPECT_NE(font.made.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR), 0) << c.dpi;
  }
}

}  // namespace
}  // namespace pryzmol::win32
