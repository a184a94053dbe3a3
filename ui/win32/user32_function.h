// Looks up user32 functions that newer Windows versions have, so that the
// program still starts where they are missing.
#ifndef PRYZMOL_UI_WIN32_USER32_FUNCTION_H_
#define PRYZMOL_UI_WIN32_USER32_FUNCTION_H_

#include <windows.h>

namespace pryzmol::win32 {

// The function `name` of user32.dll as `Function`, or nullptr where missing.
template <typename Function>
Function User32Function(const char* name) {
  const FARPROC found = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
  // void(*)() converts to and from any function pointer type without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

}  // namespace pryzmol::win32

#endif  // PRYZMOL_UI_WIN32_USER32_FUNCTION_H_
