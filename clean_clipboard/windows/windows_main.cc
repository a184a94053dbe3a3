// pryzmol-wertal-clean-clipboard.exe: the Format command on the clipboard's
// text, for a shortcut's hot key. A GUI-subsystem program, so that no console
// window flashes up when the key is pressed; it says nothing on success.
//
// Its words go to standard output and error where it has them: handles it
// inherited (a pipe, a file, `start /wait /b`), or else the console of the
// program that started it (cmd, PowerShell), which it attaches to. Started
// from a shortcut it has neither, and only its exit code tells.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "clean_clipboard/clean_clipboard.h"
#include "clean_clipboard/messages.h"
#include "clean_clipboard/windows/windows_clipboard.h"

namespace {

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

bool Usable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The parent's console, once, for a program without inherited handles.
HANDLE ParentConsole() {
  static HANDLE console = [] {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return INVALID_HANDLE_VALUE;
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  }();
  return console;
}

// A console takes UTF-16, whatever its code page; a pipe or file gets UTF-8.
void Say(DWORD which, std::string_view text) {
  if (text.empty()) return;
  HANDLE handle = GetStdHandle(which);
  if (!Usable(handle)) handle = ParentConsole();
  if (!Usable(handle)) return;
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = Widen(text);
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  namespace cc = pryzmol::clean_clipboard;
  std::vector<std::string> arguments;
  for (int i = 1; i < __argc; ++i) arguments.push_back(Narrow(__wargv[i]));
  const cc::Arguments parsed = cc::ParseArguments(arguments);
  if (parsed.exit_now >= 0) {
    Say(STD_OUTPUT_HANDLE, parsed.output);
    Say(STD_ERROR_HANDLE, parsed.error);
    return parsed.exit_now;
  }
  cc::WindowsClipboard clipboard;
  const cc::Outcome outcome = cc::CleanClipboard(clipboard, parsed.options);
  Say(STD_ERROR_HANDLE, outcome.message);
  return outcome.exit_code;
}
