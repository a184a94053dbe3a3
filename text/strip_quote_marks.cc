#include "text/strip_quote_marks.h"

#include <type_traits>

#include "text/strip_quote_marks_kernels.h"
#include "text/strip_unit16_simd128.h"
#include "text/strip_unit_loop.h"

namespace pryzmol {
namespace {

// Wide text only ever comes from a text box; 8-bit text may be a whole mail
// archive, and gets the SIMD kernels. The web page's box is the exception:
// WebAssembly has no faster road for its UTF-16 than its own SIMD.
template <typename CharT>
std::basic_string<CharT> StripUnits(std::basic_string_view<CharT> text) {
  std::basic_string<CharT> result(text.size(), CharT{});
  bool after_quote_marker = false;
#if defined(__wasm_simd128__)
  if constexpr (std::is_same_v<CharT, char16_t>) {
    const CharT* end = text_internal::StripUnits16Simd128(text.data(), text.size(), result.data(),
                                                          after_quote_marker);
    result.resize(static_cast<std::size_t>(end - result.data()));
    return result;
  }
#endif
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
