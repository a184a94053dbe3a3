/*
 * Converts design pixels to a window's DPI and works out outer window sizes. The per-window
 * functions are looked up in user32 at run time, once each, and a null result leads to the
 * system-wide fallback.
 */
#include "ui/win32/dpi_scaling.h"

#include "ui/win32/user32_function.h"

namespace pryzmol::win32 {
namespace {

// Both came with Windows 10; older systems scale by the system DPI alone.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : ui::kDesignDpi;
}

}  // namespace

int ScaleToDpi(int design_pixels, int dpi) {
  // MulDiv rounds halves up for positive values: 11 at 144 dpi is 16.5, so 17.
  return MulDiv(design_pixels, dpi, ui::kDesignDpi);
}

RECT ScaleToDpi(const ui::Rect& place, int dpi) {
  const int left = ScaleToDpi(place.left, dpi);
  const int top = ScaleToDpi(place.top, dpi);
  // Sizes are scaled apart from positions, so controls of equal design width stay equal wherever
  // they stand.
  return {left, top, left + ScaleToDpi(place.width, dpi), top + ScaleToDpi(place.height, dpi)};
}

int WindowDpi(HWND window) {
  static const auto get_dpi_for_window = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (get_dpi_for_window != nullptr) {
    const UINT dpi = get_dpi_for_window(window);
    // GetDpiForWindow gives 0 for an invalid window, which then gets the system's DPI.
    if (dpi != 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

SIZE OuterSizeForClient(int client_width, int client_height, DWORD style, DWORD ex_style, int dpi) {
  static const auto adjust_for_dpi =
      User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  RECT rect = {0, 0, client_width, client_height};
  if (adjust_for_dpi != nullptr) {
    adjust_for_dpi(&rect, style, FALSE, ex_style, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  }
  // The frame pushes left and top below zero, so the outer size is the difference of the edges.
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace pryzmol::win32
