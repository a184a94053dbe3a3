// Test support: runs a program as a child process with its standard streams
// tied to files or a pipe, on Linux and on Windows (also under Wine).
#ifndef PRYZMOL_CLI_CHILD_PROCESS_H_
#define PRYZMOL_CLI_CHILD_PROCESS_H_

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pryzmol::cli::testing {

struct ChildOutcome {
  int exit_code = -1;  // 128 + signal number when a signal ended it
  std::string out;     // all of its standard output, or what was read of the pipe
  std::string err;
};

struct ChildSetup {
  std::filesystem::path program;
  std::vector<std::string> arguments;  // UTF-8
  std::filesystem::path input;         // becomes its standard input
  std::filesystem::path scratch;       // a directory for the captured output
  // Standard output is then a pipe that is closed after this many bytes.
  std::optional<std::size_t> close_output_after;
  bool read_only_output = false;  // a standard output that refuses writes
};

ChildOutcome RunChild(const ChildSetup& setup);

// The program of that name in this test's own directory.
std::filesystem::path ProgramBesideThisTest(const std::string& file_name);

}  // namespace pryzmol::cli::testing

#endif  // PRYZMOL_CLI_CHILD_PROCESS_H_
