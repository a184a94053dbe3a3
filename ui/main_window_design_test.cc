/*
 * Checks the window's description as plain data, without building a window: the Tab order, the
 * places of the controls and the Alt letters of the captions. A control that is added or moved in
 * the design has to keep these rules.
 */
#include "ui/main_window_design.h"

#include <gtest/gtest.h>

namespace pryzmol::ui {
namespace {

TEST(MainWindowDesign, TabOrderRunsLeftToRightAfterTheTextBox) {
  const auto ordered = ControlsInTabOrder(kMainWindow);
  ASSERT_EQ(ordered[0].kind, ControlKind::kMemo);
  for (std::size_t i = 1; i < ordered.size(); ++i) {
    EXPECT_EQ(ordered[i].tab_order, static_cast<int>(i));
    EXPECT_EQ(ordered[i].kind, ControlKind::kButton);
    // The first button has the text box before it, whose left edge says nothing about the buttons'
    // row.
    if (i > 1) {
      EXPECT_GT(ordered[i].place.left, ordered[i - 1].place.left);
    }
  }
}

TEST(MainWindowDesign, ControlsStayInsideTheClientAreaWithoutOverlapping) {
  const auto& controls = kMainWindow.controls;
  for (const auto& c : controls) {
    EXPECT_GE(c.place.left, 0) << c.name;
    EXPECT_GE(c.place.top, 0) << c.name;
    EXPECT_LE(c.place.left + c.place.width, kMainWindow.client_width) << c.name;
    EXPECT_LE(c.place.top + c.place.height, kMainWindow.client_height) << c.name;
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const Rect& a = controls[i].place;
      const Rect& b = controls[j].place;
      // Two rectangles are apart if one ends at or before the other's start on either axis;
      // touching edges pass.
      const bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left ||
                         a.top + a.height <= b.top || b.top + b.height <= a.top;
      EXPECT_TRUE(apart) << controls[i].name << " overlaps " << controls[j].name;
    }
  }
}

TEST(MainWindowDesign, EveryButtonHasItsOwnAltLetter) {
  std::string letters;
  for (const auto& c : kMainWindow.controls) {
    if (c.kind != ControlKind::kButton) continue;
    const auto amp = c.caption.find('&');
    ASSERT_NE(amp, std::string_view::npos) << c.name;
    const char letter = c.caption[amp + 1];
    EXPECT_EQ(letters.find(letter), std::string::npos) << c.name;
    letters += letter;
  }
  // Letters come in the order of the controls array, where Format precedes Paste, not in Tab
  // order.
  EXPECT_EQ(letters, "FWDOK");
}

}  // namespace
}  // namespace pryzmol::ui
