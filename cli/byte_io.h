// Unbuffered byte I/O on file descriptors, the same on Linux and Windows:
// the filter moves raw bytes, so nothing may translate line ends or
// characters on the way.
#ifndef PRYZMOL_CLI_BYTE_IO_H_
#define PRYZMOL_CLI_BYTE_IO_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace pryzmol::cli {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Binary mode for the standard streams on Windows, where the C runtime would
// otherwise rewrite line ends; on POSIX a closed pipe turns into EPIPE from
// write() instead of killing the process, so that it can end quietly.
void PrepareStandardStreams();

// Opens a file named in UTF-8 for reading. Returns a descriptor, or -1 with
// the reason in `error` (an errno value).
int OpenForReading(const std::string& utf8_path, int& error);
void Close(int fd);

// Reads up to `size` bytes: the count, 0 at the end, or -1 with errno set.
std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size);

// Writes all bytes, retrying short writes. False with errno set on failure.
bool WriteAll(int fd, const char* data, std::size_t size);

// Writes UTF-8 text meant for a person: a Windows console shows it in its
// own characters, anything else gets the UTF-8 bytes.
void WriteText(int fd, std::string_view utf8);

// The reason for an errno value, in Polish like the rest of the program.
std::string ErrorText(int error);

}  // namespace pryzmol::cli

#endif  // PRYZMOL_CLI_BYTE_IO_H_
