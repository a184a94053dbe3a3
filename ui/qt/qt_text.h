// Crossing between the shared UTF-8 and UTF-16 texts and QString.
#ifndef PRYZMOL_UI_QT_QT_TEXT_H_
#define PRYZMOL_UI_QT_QT_TEXT_H_

#include <QString>
#include <string>
#include <string_view>

namespace pryzmol::ui::qt {

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString FromUtf16(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The string's own units, without a copy; valid while the string is unchanged.
inline std::u16string_view Utf16View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace pryzmol::ui::qt

#endif  // PRYZMOL_UI_QT_QT_TEXT_H_
