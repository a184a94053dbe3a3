// Everything the clipboard cleaner says to a person, in Polish like the
// window, and its exit codes.
#ifndef PRYZMOL_CLEAN_CLIPBOARD_MESSAGES_H_
#define PRYZMOL_CLEAN_CLIPBOARD_MESSAGES_H_

#include <string>
#include <string_view>
#include <vector>

#include "text/quoted_text_cleaner.h"

namespace pryzmol::clean_clipboard {

inline constexpr std::string_view kProgramName = "pryzmol-wertal-clean-clipboard";

inline constexpr int kExitOk = 0;  // clean text on the clipboard, or nothing to change
inline constexpr int kExitNoText = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoAnswer = 3;
inline constexpr int kExitNoAccess = 4;
inline constexpr int kExitNotWritten = 5;

// What the command line asks for: to clean, with the options given, or else
// the exit code that settles the run, with what to print on standard output
// and error. Short options combine as in "-ap".
struct Arguments {
  int exit_now = -1;
  std::string output;
  std::string error;
  CleaningOptions options;
};
Arguments ParseArguments(const std::vector<std::string>& arguments);

std::string HelpText();
std::string VersionText();

// One line each, ending in a line break, for standard error.
std::string NoTextMessage();
std::string NoAnswerMessage();
std::string NoAccessMessage();
std::string ChangedMeanwhileMessage();
std::string CannotWriteMessage();
std::string UnknownOptionMessage(std::string_view option);

}  // namespace pryzmol::clean_clipboard

#endif  // PRYZMOL_CLEAN_CLIPBOARD_MESSAGES_H_
