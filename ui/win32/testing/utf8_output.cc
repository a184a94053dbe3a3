/*
 * Converts UTF-16 to UTF-8 in one piece and hands the bytes to the standard output handle until
 * all are written or a write fails.
 */
#include "ui/win32/testing/utf8_output.h"

#include <windows.h>

#include <string>

namespace pryzmol::win32::testing {

void WriteUtf8(std::wstring_view text) {
  // WideCharToMultiByte treats a length of zero as an error.
  if (text.empty()) return;
  const int wide_length = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), wide_length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), wide_length, bytes.data(), length, nullptr, nullptr);
  // WriteFile, not the C runtime: no CR is added before LF.
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  std::size_t written_total = 0;
  while (written_total < bytes.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(bytes.size() - written_total);
    if (!WriteFile(output, bytes.data() + written_total, chunk, &written, nullptr) ||
        written == 0) {
      return;
    }
    // A pipe may accept only part of the bytes; the next round continues after them.
    written_total += written;
  }
}

}  // namespace pryzmol::win32::testing
