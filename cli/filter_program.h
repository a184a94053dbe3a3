// The command-line filter as a whole: arguments in, exit code out, working
// on the process's standard streams.
#ifndef PRYZMOL_CLI_FILTER_PROGRAM_H_
#define PRYZMOL_CLI_FILTER_PROGRAM_H_

#include <span>
#include <string>

namespace pryzmol::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // an input could not be read, or the output not written
inline constexpr int kExitUsage = 2;    // an unknown option

// `arguments` excludes the program name and is in UTF-8. Reads the named
// files one after another as one text ("-" or none: standard input) and
// writes the cleaned text to standard output.
int RunFilterProgram(std::span<const std::string> arguments);

}  // namespace pryzmol::cli

#endif  // PRYZMOL_CLI_FILTER_PROGRAM_H_
