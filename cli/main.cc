// pryzmol-wertal-cli: the window's quote-marker removal as a filter for
// pipes and whole mail archives.
#include <string>
#include <vector>

#include "cli/byte_io.h"
#include "cli/filter_program.h"

#if defined(_WIN32)
#include <windows.h>

namespace {

// Windows hands over the command line in UTF-16; the program works in UTF-8.
std::string Narrow(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (!utf8.empty()) {
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  }
  return utf8;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(Narrow(argv[i]));
  pryzmol::cli::PrepareStandardStreams();
  return pryzmol::cli::RunFilterProgram(arguments);
}

#else

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  pryzmol::cli::PrepareStandardStreams();
  return pryzmol::cli::RunFilterProgram(arguments);
}

#endif
