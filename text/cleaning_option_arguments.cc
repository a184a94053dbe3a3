/*
 * Compares the argument with the two long names first, then reads it as a cluster of short letters
 * behind a single dash.
 */
#include "text/cleaning_option_arguments.h"

namespace pryzmol {

bool TakeCleaningOption(std::string_view argument, CleaningOptions& options) {
  if (argument == kJoinParagraphsOption) {
    options.join_paragraphs = true;
    return true;
  }
  if (argument == kMarkersAtLineStartOption) {
    options.markers_at_line_start_only = true;
    return true;
  }
  if (argument.size() < 2 || argument[0] != '-' || argument[1] == '-') return false;
  // Letters are collected in a copy, so -ax, which fails at x after a was accepted, leaves the
  // caller's options as they were.
  CleaningOptions taken = options;
  for (const char letter : argument.substr(1)) {
    if (letter == 'a') {
      taken.join_paragraphs = true;
    } else if (letter == 'p') {
      taken.markers_at_line_start_only = true;
    } else {
      return false;
    }
  }
  options = taken;
  return true;
}

}  // namespace pryzmol
