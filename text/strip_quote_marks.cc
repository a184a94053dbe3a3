#include "text/strip_quote_marks.h"

#include "text/strip_quote_marks_kernels.h"

namespace pryzmol {
namespace {

constexpr unsigned kQuoteMarker = 62;  // '>'
constexpr unsigned kSpace = 32;
constexpr unsigned kDropMark = 3;  // ETX; cannot be told from an internal drop mark

// Wide text only ever comes from the window's text box; 8-bit text may be a
// whole mail archive, and only it gets the SIMD kernels.
template <typename CharT>
std::basic_string<CharT> StripUnits(std::basic_string_view<CharT> text) {
  std::basic_string<CharT> result;
  result.resize(text.size());
  CharT* out = result.data();
  bool after_quote_marker = false;
  for (const CharT unit : text) {
    const auto code = static_cast<unsigned>(unit);
    const bool drop =
        code == kQuoteMarker || code == kDropMark || (code == kSpace && after_quote_marker);
    *out = unit;
    out += drop ? 0 : 1;
    after_quote_marker = code == kQuoteMarker;
  }
  result.resize(static_cast<std::size_t>(out - result.data()));
  return result;
}

}  // namespace

std::string StripQuoteMarks(std::string_view text) {
  std::string result;
  result.resize(text.size());
  bool after_quote_marker = false;
  result.resize(text_internal::ChosenKernel().strip(text.data(), text.size(), result.data(),
                                                    after_quote_marker));
  return result;
}

std::u16string StripQuoteMarks(std::u16string_view text) {
  return StripUnits(text);
}
std::wstring StripQuoteMarks(std::wstring_view text) {
  return StripUnits(text);
}

}  // namespace pryzmol
