#include "text/strip_quote_marks.h"

#include "text/strip_quote_marks_kernels.h"
#include "text/strip_unit_loop.h"

namespace pryzmol {
namespace {

// Wide text only ever comes from the window's text box; 8-bit text may be a
// whole mail archive, and only it gets the SIMD kernels.
template <typename CharT>
std::basic_string<CharT> StripUnits(std::basic_string_view<CharT> text) {
  std::basic_string<CharT> result(text.size(), CharT{});
  bool after_quote_marker = false;
  const CharT* end =
      text_internal::StripUnitByUnit(text.data(), text.size(), result.data(), after_quote_marker);
  result.resize(static_cast<std::size_t>(end - result.data()));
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
