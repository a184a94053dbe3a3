// Everything the filter says to a person, in Polish like the window.
#ifndef PRYZMOL_CLI_MESSAGES_H_
#define PRYZMOL_CLI_MESSAGES_H_

#include <string>
#include <string_view>

namespace pryzmol::cli {

inline constexpr std::string_view kProgramName = "pryzmol-wertal-cli";

std::string HelpText();
std::string VersionText();

// One line each, ending in a line break, for standard error.
std::string CannotOpen(std::string_view file, std::string_view reason);
std::string CannotRead(std::string_view file, std::string_view reason);  // "-": standard input
std::string CannotWrite(std::string_view reason);
std::string UnknownOption(std::string_view option);

}  // namespace pryzmol::cli

#endif  // PRYZMOL_CLI_MESSAGES_H_
