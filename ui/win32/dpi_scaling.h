// The design is drawn at 96 pixels per inch; these scale it to the DPI that a
// window is actually shown at, so text and controls stay sharp and in
// proportion on high-DPI screens.
#ifndef PRYZMOL_UI_WIN32_DPI_SCALING_H_
#define PRYZMOL_UI_WIN32_DPI_SCALING_H_

#include <windows.h>

#include "ui/main_window_design.h"

namespace pryzmol::win32 {

// Pixels at `dpi` for `design_pixels` at the design's DPI, rounded to nearest.
int ScaleToDpi(int design_pixels, int dpi);
RECT ScaleToDpi(const ui::Rect& place, int dpi);

// The window's own DPI where Windows tracks it per monitor, else the system's.
int WindowDpi(HWND window);

// The outer size of a window with these styles whose client area is
// client_width x client_height, with the frame metrics of `dpi`.
SIZE OuterSizeForClient(int client_width, int client_height, DWORD style, DWORD ex_style, int dpi);

}  // namespace pryzmol::win32

#endif  // PRYZMOL_UI_WIN32_DPI_SCALING_H_
