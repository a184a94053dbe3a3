// The window follows the system colours, also when they change while it runs.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "ui/win32/Unit1.h"
#include "ui/win32/test_support.h"

namespace pryzmol::win32 {
namespace {

using namespace pryzmol::win32::testing;

constexpr std::array<int, 4> kChanged = {COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_WINDOW,
                                         COLOR_WINDOWTEXT};

struct Scheme {
  const char* name;
  COLORREF face;
  COLORREF window;
  COLORREF text;
};

std::ostream& operator<<(std::ostream& out, const Scheme& scheme) {
  return out << scheme.name;
}

// SetSysColors changes the colours for the whole session; they are put back.
class SystemColorsTest : public ::testing::TestWithParam<Scheme> {
 protected:
  SystemColorsTest() {
    for (std::size_t i = 0; i < kChanged.size(); ++i) saved_[i] = GetSysColor(kChanged[i]);
  }
  ~SystemColorsTest() override { SetColors(saved_); }

  static void SetColors(const std::array<COLORREF, 4>& colors) {
    SetSysColors(static_cast<int>(kChanged.size()), kChanged.data(), colors.data());
  }

  std::array<COLORREF, 4> saved_ = {};
};

COLORREF PixelAt(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF pixel = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return pixel;
}

// Whether any pixel of the rectangle has the colour.
bool AnyPixelIs(HWND window, RECT area, COLORREF color) {
  HDC dc = GetDC(window);
  bool found = false;
  for (int y = area.top; y < area.bottom && !found; ++y) {
    for (int x = area.left; x < area.right && !found; ++x) found = GetPixel(dc, x, y) == color;
  }
  ReleaseDC(window, dc);
  return found;
}

TEST_P(SystemColorsTest, WindowAndTextBoxTakeTheColoursChangedWhileTheyRun) {
  const Scheme scheme = GetParam();
  TForm1 form(GetModuleHandleW(nullptr), L"Pryzmol Wertal");
  form.Show(SW_SHOWNORMAL);
  SetWindowTextW(form.Memo1, L"MMMM WWWW");
  PumpMessages(&form);

  SetColors({scheme.face, scheme.text, scheme.window, scheme.text});
  PumpMessages(&form);
  UpdateWindow(form.Handle());

  // The form's own background, between its edge and the text box.
  EXPECT_EQ(PixelAt(form.Handle(), 3, 3), scheme.face);
  RECT memo = {};
  GetClientRect(form.Memo1, &memo);
  // The text box's empty lower part, and its first line's letters.
  EXPECT_EQ(PixelAt(form.Memo1, memo.right / 2, memo.bottom - 10), scheme.window);
  EXPECT_TRUE(AnyPixelIs(form.Memo1, {0, 0, 80, 20}, scheme.text))
      << "no letter in the text colour";
}

INSTANTIATE_TEST_SUITE_P(Schemes, SystemColorsTest,
                         ::testing::Values(Scheme{"Dark", RGB(0x2D, 0x2D, 0x30),
                                                  RGB(0x1E, 0x1E, 0x1E), RGB(0xE0, 0xE0, 0xE0)},
                                           Scheme{"HighContrastBlack", RGB(0, 0, 0), RGB(0, 0, 0),
                                                  RGB(0xFF, 0xFF, 0)},
                                           Scheme{"HighContrastWhite", RGB(0xFF, 0xFF, 0xFF),
                                                  RGB(0xFF, 0xFF, 0xFF), RGB(0, 0, 0)}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace pryzmol::win32
