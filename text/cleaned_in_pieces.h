// A text cleaned as a stream hands it over: in pieces whose sizes the caller
// chooses, so that tests and fuzz targets can show that pieces give what the
// whole gives. Test-only.
#ifndef PRYZMOL_TEXT_CLEANED_IN_PIECES_H_
#define PRYZMOL_TEXT_CLEANED_IN_PIECES_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "text/quoted_text_cleaner.h"

namespace pryzmol::testing_mail {

// `next_size()` gives the size of each piece in turn; every size is at least 1.
template <typename CharT, typename NextSize>
std::basic_string<CharT> CleanedInPieces(std::basic_string_view<CharT> text,
                                         CleaningOptions options, NextSize next_size) {
  QuotedTextCleaner<CharT> cleaner(options);
  std::basic_string<CharT> out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t size = next_size();
    cleaner.Clean(text.substr(at, size), out);
    at += size;
  }
  cleaner.Finish(out);
  return out;
}

}  // namespace pryzmol::testing_mail

#endif  // PRYZMOL_TEXT_CLEANED_IN_PIECES_H_
