// The main window as data: both front ends build their window from this one
// description, so no place, size or caption is written twice.
//
// Places and sizes are pixels at kDesignDpi; captions are UTF-8, and '&'
// marks the letter that, with Alt, clicks the button.
#ifndef PRYZMOL_UI_MAIN_WINDOW_DESIGN_H_
#define PRYZMOL_UI_MAIN_WINDOW_DESIGN_H_

#include <algorithm>
#include <array>
#include <string_view>

namespace pryzmol::ui {

inline constexpr int kDesignDpi = 96;

enum class ControlKind { kMemo, kButton };

enum class Command { kNone, kFormat, kPaste, kCopy, kAbout, kExit };

struct Rect {
  int left;
  int top;
  int width;
  int height;
};

struct ControlDesign {
  std::string_view name;
  ControlKind kind;
  Rect place;  // in client coordinates
  std::string_view caption;
  int tab_order;
  Command on_click;
};

struct FontDesign {
  std::string_view face;
  // Metric-compatible stand-ins, tried in order where the face is missing.
  std::array<std::string_view, 4> fallbacks;
  int pixel_height;  // character height, without internal leading
};

struct WindowDesign {
  std::string_view caption;
  int left;  // outer top-left corner on the screen
  int top;
  int client_width;
  int client_height;
  FontDesign font;
  std::array<ControlDesign, 6> controls;  // in the form's field order
};

inline constexpr WindowDesign kMainWindow = {
    .caption = "Pryzmol \"Wertal\"",
    .left = 284,
    .top = 140,
    .client_width = 406,
    .client_height = 280,
    .font = {.face = "MS Sans Serif",
             .fallbacks = {"Microsoft Sans Serif", "Arial", "Liberation Sans", "Arimo"},
             .pixel_height = 11},
    .controls = {{
        {"Memo1", ControlKind::kMemo, {8, 8, 393, 233}, "", 0, Command::kNone},
        {"Button1", ControlKind::kButton, {88, 248, 73, 25}, "&Formatuj text", 2, Command::kFormat},
        {"Button2", ControlKind::kButton, {8, 248, 73, 25}, "&Wklej", 1, Command::kPaste},
        {"Button3", ControlKind::kButton, {168, 248, 73, 25}, "&Do schowka", 3, Command::kCopy},
        {"Button4", ControlKind::kButton, {248, 248, 73, 25}, "&O programie", 4, Command::kAbout},
        {"Button5", ControlKind::kButton, {328, 248, 73, 25}, "&Koniec", 5, Command::kExit},
    }},
};

// The controls in the order Tab visits them. std::sort with a comparison:
// the C++ library of the WebAssembly build (ui/web) has no std::ranges::sort.
constexpr std::array<ControlDesign, 6> ControlsInTabOrder(const WindowDesign& design) {
  std::array<ControlDesign, 6> ordered = design.controls;
  std::sort(ordered.begin(), ordered.end(), [](const ControlDesign& a, const ControlDesign& b) {
    return a.tab_order < b.tab_order;
  });
  return ordered;
}

}  // namespace pryzmol::ui

#endif  // PRYZMOL_UI_MAIN_WINDOW_DESIGN_H_
