/*
 * Runs a real TForm1 on the desktop and checks it from outside, through window handles, messages,
 * simulated keys and the system clipboard. The fixture builds and shows a new form for each test,
 * so no text, selection or undo step passes from one to the next. The clipboard does outlive a
 * test, so the tests that paste fill or clear it first. Expected places, sizes and captions come
 * from kMainWindow, sizes scaled to the window's DPI. A paste ends later than its click, so
 * WaitForPaste comes before the text box is read.
 */
#include "ui/win32/Unit1.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "text/strip_quote_marks.h"
#include "ui/fixed_texts.h"
#include "ui/main_window_design.h"
#include "ui/win32/design_font.h"
#include "ui/win32/dpi_scaling.h"
#include "ui/win32/test_support.h"
#include "ui/win32/wide_text.h"

namespace pryzmol::win32 {
namespace {

using namespace pryzmol::win32::testing;
using ui::kMainWindow;

// The form, shown and active, as the program starts it.
class FormTest : public ::testing::Test {
 protected:
  FormTest() : form_(GetModuleHandleW(nullptr), L"Pryzmol Wertal") {
    form_.Show(SW_SHOWNORMAL);
    SetForegroundWindow(form_.Handle());
    // The focus tests read GetFocus at once, so the messages from showing and activating are
    // handled before the test body starts.
    PumpMessages(&form_);
  }

  // Read from the live window, so the expected sizes follow the scale of the monitor it stands on.
  int Dpi() { return WindowDpi(form_.Handle()); }

  // Ties a control's name in the design to the form's handle. An unknown name gives nullptr, which
  // HoldsExactlyTheDesignedControls reports as a failure.
  HWND Field(std::string_view name) {
    if (name == "Memo1") return form_.Memo1;
    if (name == "Button1") return form_.Button1;
    if (name == "Button2") return form_.Button2;
    if (name == "Button3") return form_.Button3;
    if (name == "Button4") return form_.Button4;
    if (name == "Button5") return form_.Button5;
    return nullptr;
  }

  TForm1 form_;
};

// --- The window ---

TEST_F(FormTest, StandsAtTheDesignedPlaceWithTheDesignedClientArea) {
  RECT outer = {};
  GetWindowRect(form_.Handle(), &outer);
  // The position is compared unscaled, unlike the client size below.
  EXPECT_EQ(outer.left, kMainWindow.left);
  EXPECT_EQ(outer.top, kMainWindow.top);

  RECT client = {};
  GetClientRect(form_.Handle(), &client);
  // GetClientRect puts left and top at 0, so right and bottom are the width and height.
  EXPECT_EQ(client.right, ScaleToDpi(kMainWindow.client_width, Dpi()));
  EXPECT_EQ(client.bottom, ScaleToDpi(kMainWindow.client_height, Dpi()));
}

TEST_F(FormTest, HasAFixedFrameWithSystemMenuAndCloseBoxOnly) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(form_.Handle(), GWL_STYLE));
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. A plain non-zero test would pass with the
  // border alone, so the whole mask is compared.
  EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_NE(style & WS_SYSMENU, 0u);
  EXPECT_EQ(style & WS_MINIMIZEBOX, 0u);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0u);
  EXPECT_EQ(style & WS_THICKFRAME, 0u);
  EXPECT_EQ(GetMenu(form_.Handle()), nullptr);
}

TEST_F(FormTest, ShowsItsCaptionIconAndButtonFaceBackground) {
  // The caption carries quotation marks that the application title given to the constructor lacks;
  // the About box shows the title without them.
  EXPECT_EQ(WindowText(form_.Handle()), L"Pryzmol \"Wertal\"");
  // A window class may name a system colour as its background by the colour's index plus one,
  // which keeps index 0 apart from a null brush.
  EXPECT_EQ(GetClassLongPtrW(form_.Handle(), GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  EXPECT_NE(GetClassLongPtrW(form_.Handle(), GCLP_HICON), 0);
  EXPECT_NE(GetClassLongPtrW(form_.Handle(), GCLP_HICONSM), 0);
}

TEST_F(FormTest, HoldsExactlyTheDesignedControls) {
  // The count catches a control the design doesn't know; the loop over the design below catches a
  // missing or misplaced one.
  int children = 0;
  for (HWND child = GetWindow(form_.Handle(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    ++children;
  }
  EXPECT_EQ(children, static_cast<int>(kMainWindow.controls.size()));

  for (const ui::ControlDesign& design : kMainWindow.controls) {
    SCOPED_TRACE(std::string(design.name));
    HWND control = Field(design.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), form_.Handle());
    EXPECT_EQ(ClassName(control), design.kind == ui::ControlKind::kMemo ? L"Edit" : L"Button");
    EXPECT_EQ(WindowText(control), Widen(design.caption));

    const RECT place = RectInParent(control);
    const RECT expected = ScaleToDpi(design.place, Dpi());
    EXPECT_EQ(place.left, expected.left);
    EXPECT_EQ(place.top, expected.top);
    EXPECT_EQ(place.right, expected.right);
    EXPECT_EQ(place.bottom, expected.bottom);

    LOGFONTW font = {};
    // A control that was never given a font answers WM_GETFONT with null, GetObjectW then returns
    // 0, and the test stops before it reads an empty LOGFONTW.
    ASSERT_NE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)),
                         sizeof font, &font),
              0);
    // A negative lfHeight asks for the height of the characters, a positive one for the whole
    // cell, so the sign is part of the check.
    EXPECT_EQ(font.lfHeight, -DesignFontHeight(kMainWindow.font, Dpi()));
    // The face name is fixed only at the design's own DPI; at other scales just the height is
    // checked.
    if (Dpi() == ui::kDesignDpi) {
      EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
    }
  }
}

TEST_F(FormTest, TextBoxWrapsWithoutScrollBarsAndTakesEnter) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(form_.Memo1, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(form_.Memo1, GWL_EXSTYLE));
  EXPECT_NE(style & ES_MULTILINE, 0u);
  EXPECT_NE(style & ES_WANTRETURN, 0u);
  EXPECT_NE(style & ES_AUTOVSCROLL, 0u) << "long text would be refused";
  EXPECT_EQ(style & ES_AUTOHSCROLL, 0u) << "lines would not wrap";
  EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), 0u);
  // Without ES_NOHIDESEL the selection is drawn only while the text box has the focus.
  EXPECT_EQ(style & ES_NOHIDESEL, 0u);
  EXPECT_EQ(style & ES_READONLY, 0u);
  EXPECT_NE(ex_style & WS_EX_CLIENTEDGE, 0u);
  // By default an edit control stops user input at 30,000 characters, so the limit must have been
  // raised.
  EXPECT_GE(static_cast<DWORD>(SendMessageW(form_.Memo1, EM_GETLIMITTEXT, 0, 0)), 0x7FFFFFFEu);
}

TEST_F(FormTest, NoButtonIsTheDefaultWhileTheTextBoxHasTheFocus) {
  EXPECT_EQ(GetFocus(), form_.Memo1);
  for (HWND button : {form_.Button1, form_.Button2, form_.Button3, form_.Button4, form_.Button5}) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE));
    // Button types are numbers within BS_TYPEMASK, not separate flags: BS_PUSHBUTTON is 0 and
    // BS_DEFPUSHBUTTON is 1. Hence the mask first and then the comparison.
    EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON)) << WindowText(button);
    EXPECT_NE(style & WS_TABSTOP, 0u);
  }
}

TEST_F(FormTest, EveryCaptionFitsItsButton) {
  for (HWND button : {form_.Button1, form_.Button2, form_.Button3, form_.Button4, form_.Button5}) {
    const std::wstring caption = WindowText(button);
    HDC dc = GetDC(button);
    // A DC from GetDC starts with the system font, so the button's own font must be selected
    // before measuring, and the old one put back before the DC is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)));
    RECT text = {};
    // DT_CALCRECT only measures and writes the size into `text`. An & before an Alt letter adds no
    // width, as DT_NOPREFIX is not given.
    DrawTextW(dc, caption.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(button, dc);

    RECT client = {};
    GetClientRect(button, &client);
    // The button's frame and focus rectangle take a few pixels on each side.
    const int margin = 2 * GetSystemMetrics(SM_CXEDGE);
    // The margin comes off both sides: with an edge of 2 pixels it is 4, so the caption must fit
    // in the client width less 8.
    EXPECT_LE(text.right - text.left, client.right - 2 * margin) << caption;
    EXPECT_LE(text.bottom - text.top, client.bottom - 2 * margin) << caption;
  }
}

TEST_F(FormTest, TabMovesTheFocusInTheDesignedOrderAndRoundAgain) {
  std::vector<HWND> expected;
  for (const ui::ControlDesign& design : ui::ControlsInTabOrder(kMainWindow)) {
    expected.push_back(Field(design.name));
  }
  // The steps below count from the first control, so a different start would make them all fail.
  ASSERT_EQ(GetFocus(), expected[0]);
  // The remainder wraps the last step to the start: with six controls, press 5 expects index 5 and
  // press 6 expects 6 % 6 = 0, the text box again.
  for (std::size_t step = 1; step <= expected.size(); ++step) {
    PressKey(form_, VK_TAB);
    EXPECT_EQ(GetFocus(), expected[step % expected.size()])
        << "after " << step << " presses the focus is on "
        << ::testing::PrintToString(WindowText(GetFocus()));
  }
}

// --- Format ---

struct FormatCase {
  // ASCII letters only: it is narrowed to char one unit at a time, both for printing and for the
  // test's name.
  const wchar_t* name;
  std::wstring before;
  std::wstring after;
};

// GoogleTest finds this by argument-dependent lookup and shows the case by its name instead of
// dumping the bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) {
  for (const wchar_t* p = c.name; *p != L'\0'; ++p) *os << static_cast<char>(*p);
}

class FormatTest : public FormTest, public ::testing::WithParamInterface<FormatCase> {};

// A changed text must come back with one EM_UNDO. An unchanged one must leave nothing to undo,
// which shows that Format did not write the same text again.
TEST_P(FormatTest, ReplacesTheTextAsOneUndoableEditOnlyWhenItChanges) {
  const FormatCase& c = GetParam();
  SetText(form_.Memo1, c.before);
  form_.Button1Click();
  EXPECT_EQ(WindowText(form_.Memo1), c.after);

  const bool changed = c.before != c.after;
  EXPECT_EQ(SendMessageW(form_.Memo1, EM_CANUNDO, 0, 0) != 0, changed);
  if (changed) {
    SendMessageW(form_.Memo1, EM_UNDO, 0, 0);
    EXPECT_EQ(WindowText(form_.Memo1), c.before);
  }
}

// The cases sit on both sides of the bound: three characters stay even with a quote mark, four are
// formatted. ">> " and a surrogate pair make four characters in five UTF-16 units, so the marks
// go.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormatTest,
    ::testing::Values(FormatCase{L"Empty", L"", L""},
                      FormatCase{L"ThreeCharactersStay", L"> a", L"> a"},
                      FormatCase{L"FourCharactersChange", L"> ab", L"ab"},
                      // Three characters in four UTF-16 units: the bound counts characters.
                      FormatCase{L"SurrogatePairCountsOnce", L"> \U0001F600", L"> \U0001F600"},
                      FormatCase{L"FourWithSurrogatePair", L">> \U0001F600", L"\U0001F600"},
                      FormatCase{L"NothingToRemove", L"Ala ma kota", L"Ala ma kota"},
                      FormatCase{L"PolishLinesAndNesting", L"> Zażółć\r\n> > gęślą\r\n>>jaźń\r\n",
                                 L"Zażółć\r\ngęślą\r\njaźń\r\n"}),
    [](const ::testing::TestParamInfo<FormatCase>& param_info) {
      // GoogleTest accepts only ASCII letters, digits and underscores in this suffix, and each
      // must be unique in the suite.
      std::string name;
      for (const wchar_t* p = param_info.param.name; *p != L'\0'; ++p)
        name += static_cast<char>(*p);
      return name;
    });

TEST_F(FormTest, FormatKeepsCaretAndSelectionWhenNothingChanges) {
  SetText(form_.Memo1, L"Ala ma kota");
  // Offsets 4 to 6 cover "ma".
  Select(form_.Memo1, 4, 6);
  form_.Button1Click();
  EXPECT_EQ(Selection(form_.Memo1), std::make_pair(DWORD{4}, DWORD{6}));
}

// An edit control remembers only its last edit. If the second Format replaced the text with
// itself, undo would bring back "a\r\nb" and the quoted original would be lost.
TEST_F(FormTest, SecondFormatChangesNothingAndUndoStillBringsTheOriginalBack) {
  SetText(form_.Memo1, L"> > a\r\n> b");
  form_.Button1Click();
  form_.Button1Click();
  EXPECT_EQ(WindowText(form_.Memo1), L"a\r\nb");
  SendMessageW(form_.Memo1, EM_UNDO, 0, 0);
  EXPECT_EQ(WindowText(form_.Memo1), L"> > a\r\n> b");
}

// --- Paste and Copy, on the real clipboard ---

TEST_F(FormTest, PasteReplacesTheSelection) {
  SetText(form_.Memo1, L"Ala ma kota");
  Select(form_.Memo1, 4, 6);
  SetClipboardText(L"miała");
  form_.Button2Click();
  // The click only asks for the text; the box changes when the paste arrives, here with "ma"
  // replaced.
  ASSERT_TRUE(WaitForPaste(form_));
  EXPECT_EQ(WindowText(form_.Memo1), L"Ala miała kota");
  EXPECT_EQ(ClipboardText(), L"miała");
}

TEST_F(FormTest, PasteInsertsAtTheCaretEachTime) {
  SetText(form_.Memo1, L"ab");
  Select(form_.Memo1, 1, 1);
  SetClipboardText(L"ż\r\n");
  form_.Button2Click();
  // The second paste depends on where the first leaves the caret: three units go in at offset 1,
  // the caret lands at 4, and the next text goes in before "b".
  ASSERT_TRUE(WaitForPaste(form_));
  form_.Button2Click();
  ASSERT_TRUE(WaitForPaste(form_));
  EXPECT_EQ(WindowText(form_.Memo1), L"aż\r\nż\r\nb");
}

// The selected "Ala" must survive: an empty clipboard must not act as an empty text that replaces
// the selection. The wait must still come to an end.
TEST_F(FormTest, PasteWithoutTextOnTheClipboardChangesNothing) {
  SetText(form_.Memo1, L"Ala ma kota");
  Select(form_.Memo1, 0, 3);
  ClearClipboard();
  form_.Button2Click();
  ASSERT_TRUE(WaitForPaste(form_));
  EXPECT_EQ(WindowText(form_.Memo1), L"Ala ma kota");
}

TEST_F(FormTest, CopyTakesTheWholeTextWhateverWasSelectedAndLeavesItSelected) {
  const std::wstring text = L"Zażółć\r\ngęślą jaźń";
  SetText(form_.Memo1, text);
  Select(form_.Memo1, 2, 4);
  form_.Button3Click();
  EXPECT_EQ(ClipboardText(), text);
  // The end counts UTF-16 units with the line break as two: 6 + 2 + 10 = 18.
  EXPECT_EQ(Selection(form_.Memo1), std::make_pair(DWORD{0}, static_cast<DWORD>(text.size())));
}

// Copy leaves the whole text selected, so the paste replaces it with itself. Had the caret stayed
// at 3, the text would be in the box twice.
TEST_F(FormTest, CopyThenPasteLeavesTheTextAsItWas) {
  SetText(form_.Memo1, L"Ala\r\nma kota");
  Select(form_.Memo1, 3, 3);
  form_.Button3Click();
  form_.Button2Click();
  ASSERT_TRUE(WaitForPaste(form_));
  EXPECT_EQ(WindowText(form_.Memo1), L"Ala\r\nma kota");
}

TEST_F(FormTest, AMegabyteIsPastedFormattedAndCopiedOutWhole) {
  std::wstring quoted;
  // Adds whole lines until the text reaches 1,048,576 UTF-16 units, so it ends just past that, on
  // a line break.
  for (int line = 0; quoted.size() < (1u << 20); ++line) {
    quoted += L"> > Zażółć gęślą jaźń, wiersz " + std::to_wstring(line) + L"\r\n";
  }
  SetClipboardText(quoted);
  form_.Button2Click();
  ASSERT_TRUE(WaitForPaste(form_));
  ASSERT_EQ(static_cast<std::size_t>(GetWindowTextLengthW(form_.Memo1)), quoted.size());
  // EXPECT_TRUE on a comparison, not EXPECT_EQ, keeps a failure from printing a megabyte of text.
  // The length is checked first and gives a readable message.
  EXPECT_TRUE(WindowText(form_.Memo1) == quoted);

  form_.Button1Click();
  // The expected text comes from StripQuoteMarks itself, so this checks that nothing is lost on
  // the way; FormatTest checks the result against fixed texts.
  const std::wstring formatted = StripQuoteMarks(quoted);
  ASSERT_EQ(static_cast<std::size_t>(GetWindowTextLengthW(form_.Memo1)), formatted.size());
  EXPECT_TRUE(WindowText(form_.Memo1) == formatted);

  form_.Button3Click();
  EXPECT_TRUE(ClipboardText() == formatted);
}

// --- Keys ---

TEST_F(FormTest, EscapeDoesNothing) {
  // The dialog manager turns Escape into an IDCANCEL command, so the key is tried both in the text
  // box and on a button.
  SetText(form_.Memo1, L"Ala ma kota");
  for (HWND focus : {form_.Memo1, form_.Button3}) {
    SetFocus(focus);
    PressKey(form_, VK_ESCAPE);
    ASSERT_TRUE(IsWindow(form_.Handle()));
    EXPECT_TRUE(IsWindowVisible(form_.Handle()));
    EXPECT_EQ(WindowText(form_.Memo1), L"Ala ma kota");
    EXPECT_EQ(GetFocus(), focus);
  }
  EXPECT_EQ(PumpMessages(&form_), std::nullopt);
}

TEST_F(FormTest, EnterInTheTextBoxStartsANewLine) {
  SetText(form_.Memo1, L"ab");
  Select(form_.Memo1, 1, 1);
  PressKey(form_, VK_RETURN);
  EXPECT_EQ(WindowText(form_.Memo1), L"a\r\nb");
}

TEST_F(FormTest, EnterClicksTheFocusedButtonOnly) {
  // Four characters are the fewest that Format changes, so the click shows in the text.
  SetText(form_.Memo1, L"> ab");
  SetFocus(form_.Button1);  // Format
  PumpMessages(&form_);
  PressKey(form_, VK_RETURN);
  EXPECT_EQ(WindowText(form_.Memo1), L"ab");
  EXPECT_EQ(GetFocus(), form_.Button1);
}

TEST_F(FormTest, FocusedButtonIsTheDefaultOneUntilItLosesTheFocus) {
  auto is_default = [](HWND button) {
    // Only the type bits tell a default button from a plain one; the other style bits are masked
    // off.
    return (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  };
  SetFocus(form_.Button3);
  PumpMessages(&form_);
  EXPECT_TRUE(is_default(form_.Button3));
  SetFocus(form_.Memo1);
  PumpMessages(&form_);
  EXPECT_FALSE(is_default(form_.Button3));
}

TEST_F(FormTest, AltLettersRunTheTypicalRoad) {
  SetClipboardText(L"> Cześć,\r\n> > jak leci?\r\n");
  SetText(form_.Memo1, L"");
  PressAltKey(form_, 'W');
  // Format is refused while a paste waits, so Alt+F may only follow once the text is in. Format
  // and Copy are done when their key returns.
  ASSERT_TRUE(WaitForPaste(form_));
  EXPECT_EQ(WindowText(form_.Memo1), L"> Cześć,\r\n> > jak leci?\r\n");
  PressAltKey(form_, 'F');
  EXPECT_EQ(WindowText(form_.Memo1), L"Cześć,\r\njak leci?\r\n");
  PressAltKey(form_, 'D');
  EXPECT_EQ(ClipboardText(), L"Cześć,\r\njak leci?\r\n");
}

TEST_F(FormTest, AltKEndsTheProgram) {
  PressAltKey(form_, 'K');
  // The handle turns null with the window while the TForm1 object lives on until the fixture is
  // destroyed.
  EXPECT_EQ(form_.Handle(), nullptr);
}

// --- About ---

TEST_F(FormTest, AboutShowsTheThreeLinesCentredWithOneButtonAndNoIcon) {
  SetText(form_.Memo1, L"Ala ma kota");
  Select(form_.Memo1, 4, 6);
  // Must exist before the click: the message box is modal, so Button4Click returns only after
  // something has closed the box.
  MessageBoxCloser closer;
  form_.Button4Click();

  const MessageBoxSeen& box = closer.seen();
  // The other fields mean something only if a box was seen, so the test stops here otherwise.
  ASSERT_TRUE(box.shown);
  EXPECT_EQ(box.title, L"Pryzmol Wertal");
  EXPECT_EQ(box.text, Widen(ui::AboutText("\r\n")));
  EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_FALSE(box.shows_icon);
  EXPECT_FALSE(box.owner_enabled) << "the main window must wait for the box";
  const POINT centre = WorkAreaCentre();
  // One pixel of tolerance covers the halves that integer division drops.
  EXPECT_NEAR((box.place.left + box.place.right) / 2, centre.x, 1);
  EXPECT_NEAR((box.place.top + box.place.bottom) / 2, centre.y, 1);

  EXPECT_EQ(WindowText(form_.Memo1), L"Ala ma kota");
  EXPECT_EQ(Selection(form_.Memo1), std::make_pair(DWORD{4}, DWORD{6}));
}

}  // namespace
}  // namespace pryzmol::win32
