/*
 * Turns bytes into UTF-16, strictly as UTF-8 or, for messages, with the ANSI code page as a
 * fallback.
 */
#include "ui/win32/wide_text.h"

#include <windows.h>

#include <limits>
#include <stdexcept>
#include <system_error>

namespace pryzmol::win32 {
namespace {

std::wstring Convert(std::string_view text, UINT code_page, DWORD flags) {
  // MultiByteToWideChar rejects a zero length, so empty text must not reach it.
  if (text.empty()) return {};
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw std::length_error("text too long for MultiByteToWideChar");
  }
  const int size = static_cast<int>(text.size());
  // Measures only; with an explicit size, no terminating NUL is counted.
  const int length = MultiByteToWideChar(code_page, flags, text.data(), size, nullptr, 0);
  if (length <= 0) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "MultiByteToWideChar");
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, flags, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::wstring Widen(std::string_view utf8) {
  return Convert(utf8, CP_UTF8, MB_ERR_INVALID_CHARS);
}

std::wstring WidenMessage(std::string_view text) {
  try {
    return Widen(text);
  } catch (const std::system_error&) {
    // Reached when the bytes are not valid UTF-8; flags of 0 let bad bytes through instead of
    // failing. A length_error is not caught.
    return Convert(text, CP_ACP, 0);
  }
}

}  // namespace pryzmol::win32
