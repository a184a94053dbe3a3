/*
 * Blanks the space after a '>' in a private copy before the scan reads it, so one forward pass can
 * drop it together with '>' and code 3.
 */
#include "text/strip_quote_marks_reference.h"

namespace pryzmol::testing_reference {

std::string StripByDropMarks(std::string_view input) {
  std::string w(input);  // W[i] is w[i - 1]
  const std::size_t n = w.size();
  std::string result;
  for (std::size_t i = 1; i < n; ++i) {  // steps for positions 1 .. n - 1
    const char c = w[i - 1];
    if (c != '\3' && c != '>') result += c;
    if (w[i - 1] == '>' && w[i] == ' ') w[i] = '\3';
  }
  // The loop peeks at w[i], so it stops before the last byte, which is handled here.
  if (n > 0 && w[n - 1] != '\3' && w[n - 1] != '>') result += w[n - 1];
  return result;
}

}  // namespace pryzmol::testing_reference
