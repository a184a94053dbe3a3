// The command-line names of the cleaning options, one table for every
// program that takes them (the filter and the clipboard cleaner).
//
//   -a, --zlacz-akapity      join the lines of each paragraph
//   -p, --tylko-na-poczatku  remove the quote markers only at line starts
//
// Short ones may come together, as in -ap.
#ifndef PRYZMOL_TEXT_CLEANING_OPTION_ARGUMENTS_H_
#define PRYZMOL_TEXT_CLEANING_OPTION_ARGUMENTS_H_

#include <string_view>

#include "text/quoted_text_cleaner.h"

namespace pryzmol {

inline constexpr std::string_view kJoinParagraphsOption = "--zlacz-akapity";
inline constexpr std::string_view kMarkersAtLineStartOption = "--tylko-na-poczatku";

// Sets what `argument` names and returns true, or returns false and leaves
// `options` alone when it names no cleaning option.
bool TakeCleaningOption(std::string_view argument, CleaningOptions& options);

}  // namespace pryzmol

#endif  // PRYZMOL_TEXT_CLEANING_OPTION_ARGUMENTS_H_
