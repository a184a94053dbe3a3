/*
 * Moves raw bytes between file descriptors and the caller's buffers, with a Windows and a POSIX
 * set of functions chosen at compile time behind the same declarations. A failed read or write
 * leaves its reason in errno, and ErrorText turns such a number into Polish words for both
 * systems. WriteText sends its text through WriteAll, except to a Windows console, which gets
 * UTF-16. PrepareStandardStreams changes how the standard streams behave from then on, so it
 * belongs before the first transfer.
 */
#include "cli/byte_io.h"

#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace pryzmol::cli {

#if defined(_WIN32)

namespace {

// The first conversion call measures, the second fills. The explicit size lets a view without a
// terminator work, and empty input returns early because MultiByteToWideChar rejects a length of
// zero.
std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

}  // namespace

void PrepareStandardStreams() {
  _setmode(kStandardInput, _O_BINARY);
  _setmode(kStandardOutput, _O_BINARY);
  _setmode(kStandardError, _O_BINARY);
}

int OpenForReading(const std::string& utf8_path, int& error) {
  const int fd = _wopen(Widen(utf8_path).c_str(), _O_RDONLY | _O_BINARY);
  // Success does not reset errno, so it is read on failure alone.
  error = fd < 0 ? errno : 0;
  return fd;
}

void Close(int fd) {
  _close(fd);
}

std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size) {
  // The count is unsigned but the result is an int, so a larger request is capped and simply ends
  // as a short read.
  return _read(fd, buffer, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const int written = _write(fd, data, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
    if (written < 0) return false;
    // A short or capped write moves the window on, and the next round sends the rest.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void WriteText(int fd, std::string_view utf8) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  // GetConsoleMode fails for a pipe or a file, which is how those reach the byte path below.
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    const std::wstring wide = Widen(utf8);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  WriteAll(fd, utf8.data(), utf8.size());
}

#else

void PrepareStandardStreams() {
  signal(SIGPIPE, SIG_IGN);
}

int OpenForReading(const std::string& utf8_path, int& error) {
  int fd;
  do {
    fd = open(utf8_path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  error = fd < 0 ? errno : 0;
  return fd;
}

void Close(int fd) {
  close(fd);
}

std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size) {
  ssize_t got;
  do {
    // EINTR means that a signal came before any byte was read, so repeating the call loses
    // nothing.
    got = read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      // Neither pointer nor size has moved, so the same bytes are offered again.
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void WriteText(int fd, std::string_view utf8) {
  WriteAll(fd, utf8.data(), utf8.size());
}

#endif

std::string ErrorText(int error) {
  switch (error) {
    case ENOENT:
      return "nie ma takiego pliku ani katalogu";
    case EACCES:
    case EPERM:
      return "brak dostępu";
    case EISDIR:
      return "to jest katalog";
    case ENOTDIR:
      return "część ścieżki nie jest katalogiem";
    case ENAMETOOLONG:
      return "za długa nazwa pliku";
    case ENOSPC:
      return "brak miejsca na urządzeniu";
    case EFBIG:
      return "plik jest za duży";
    case EIO:
      return "błąd wejścia-wyjścia";
    case EBADF:
      return "błędny deskryptor pliku";
    case EMFILE:
    case ENFILE:
      return "za dużo otwartych plików";
    case ENOMEM:
      return "brak pamięci";
    case EINVAL:
      return "nieprawidłowy argument";
    default:
      // Rare reasons keep the system's wording rather than none.
      return "błąd systemu nr " + std::to_string(error) + " (" + std::strerror(error) + ")";
  }
}

}  // namespace pryzmol::cli
