// Removal of e-mail quote markers.
//
// A code unit is dropped when it is '>' (62), the control code ETX (3), or a
// space (32) whose direct predecessor in the input is '>'. Everything else is
// kept, in order. Only these three codes are examined, and none of them can
// occur inside a multi-unit UTF-8 or UTF-16 sequence, so the operation is
// exact on text of any encoding the program meets.
#ifndef PRYZMOL_TEXT_STRIP_QUOTE_MARKS_H_
#define PRYZMOL_TEXT_STRIP_QUOTE_MARKS_H_

#include <string>
#include <string_view>

namespace pryzmol {

std::string StripQuoteMarks(std::string_view text);        // UTF-8 or any 8-bit text
std::u16string StripQuoteMarks(std::u16string_view text);  // UTF-16, as Qt holds it
std::wstring StripQuoteMarks(std::wstring_view text);      // UTF-16 on Windows

}  // namespace pryzmol

#endif  // PRYZMOL_TEXT_STRIP_QUOTE_MARKS_H_
