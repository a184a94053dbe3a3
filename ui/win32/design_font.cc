/*
 * Makes the GDI font for a DPI in two steps: FaceFor chooses the face, asking GDI which ones are
 * installed, and DesignFontHeight computes the height.
 */
#include "ui/win32/design_font.h"

#include <cwchar>
#include <string>
#include <system_error>

#include "ui/win32/dpi_scaling.h"
#include "ui/win32/wide_text.h"

namespace pryzmol::win32 {
namespace {

// `found` carries the address of the caller's bool, which stays valid because the enumeration ends
// before the caller returns.
int CALLBACK NoteScalable(const LOGFONTW*, const TEXTMETRICW*, DWORD font_type, LPARAM found) {
  if ((font_type & TRUETYPE_FONTTYPE) != 0) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // enough
  }
  return 1;
}

bool IsScalableFaceInstalled(const std::wstring& face) {
  LOGFONTW wanted = {};
  wanted.lfCharSet = DEFAULT_CHARSET;
  // lfFaceName holds LF_FACESIZE units with its terminating zero. A longer name would be cut and
  // might match another face.
  if (face.size() >= LF_FACESIZE) return false;
  wcsncpy(wanted.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, NoteScalable, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

std::wstring FaceFor(const ui::FontDesign& font, int dpi) {
  std::wstring design_face = Widen(font.face);
  // At the design DPI the face is taken without asking whether it is installed.
  if (dpi == ui::kDesignDpi || IsScalableFaceInstalled(design_face)) return design_face;
  for (const std::string_view fallback : font.fallbacks) {
    std::wstring face = Widen(fallback);
    if (IsScalableFaceInstalled(face)) return face;
  }
  // With no scalable face found, the design's face is still requested and GDI maps it to what it
  // has.
  return design_face;
}

constexpr int kPointsPerInch = 72;

}  // namespace

// Rounding to whole points comes first: 11 pixels are 8.25 points, so 8, which give 10.67 and so
// 11 pixels again at 96 dpi.
int DesignFontHeight(const ui::FontDesign& font, int dpi) {
  const int points = MulDiv(font.pixel_height, kPointsPerInch, ui::kDesignDpi);
  return MulDiv(points, dpi, kPointsPerInch);
}

FontHandle CreateDesignFont(const ui::FontDesign& font, int dpi) {
  const std::wstring face = FaceFor(font, dpi);
  // A negative height asks for the character height, without internal leading.
  HFONT handle = CreateFontW(-DesignFontHeight(font, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  if (handle == nullptr) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "CreateFontW");
  }
  return FontHandle(handle);
}

}  // namespace pryzmol::win32
