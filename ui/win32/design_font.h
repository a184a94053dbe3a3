// The window's font, made from the shared design for a given DPI.
#ifndef PRYZMOL_UI_WIN32_DESIGN_FONT_H_
#define PRYZMOL_UI_WIN32_DESIGN_FONT_H_

#include <windows.h>

#include <memory>
#include <type_traits>

#include "ui/main_window_design.h"

namespace pryzmol::win32 {

struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The character height in pixels of the design's font at `dpi`. The design's
// 11 pixels at 96 dpi are MS Sans Serif's 8-point size; scaled, the font
// keeps those 8 points, as Windows scales a dialog's font, rather than
// growing the rounded pixel height (which at 120 dpi would be 14 pixels,
// not 13, and too wide for "Formatuj text" in its button).
int DesignFontHeight(const ui::FontDesign& font, int dpi);

// The design's font with its character height scaled to `dpi`. At the design
// DPI it is the design's face. Scaled, it is the first scalable (TrueType)
// face among the design's face and its stand-ins, because Windows' own
// "MS Sans Serif" is a bitmap font that comes in a few fixed sizes only.
// Throws std::system_error when GDI cannot make a font.
FontHandle CreateDesignFont(const ui::FontDesign& font, int dpi);

}  // namespace pryzmol::win32

#endif  // PRYZMOL_UI_WIN32_DESIGN_FONT_H_
