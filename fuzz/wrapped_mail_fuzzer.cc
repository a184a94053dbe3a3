// Round-trip fuzz target for joining: the input picks a passage of wrapped,
// quoted mail (and the sizes of the pieces it is fed in); joining must give
// the same whole and in pieces, in UTF-8 and UTF-16, and, where the passage
// was wrapped greedily, exactly the paragraphs it was made of. (Passages
// wrapped to the least raggedness, and format=flowed wrapped again, keep a
// break now and then for want of evidence: the unit test bounds their
// share.)
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/cleaned_in_pieces.h"
#include "text/quoted_text_cleaner.h"
#include "text/utf16_for_tests.h"
#include "text/wrapped_mail_generator.h"

namespace {

using pryzmol::testing_mail::Utf16;

void Check(bool ok, std::string_view what, const pryzmol::testing_mail::WrappedPassage& passage) {
  if (ok) return;
  std::fprintf(stderr, "mismatch: %.*s\n%s\n%s", static_cast<int>(what.size()), what.data(),
               passage.shape.c_str(), passage.quoted.c_str());
  std::abort();
}

// The text fed in pieces of the fuzzer's sizes, over and over.
template <typename CharT>
std::basic_string<CharT> InPieces(std::basic_string_view<CharT> text,
                                  pryzmol::CleaningOptions options,
                                  const std::vector<std::size_t>& sizes) {
  std::size_t next = 0;
  return pryzmol::testing_mail::CleanedInPieces(text, options,
                                                [&] { return sizes[next++ % sizes.size()]; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  std::mt19937 random(provider.ConsumeIntegral<std::uint32_t>());
  std::vector<std::size_t> sizes(provider.ConsumeIntegralInRange<std::size_t>(1, 6));
  for (std::size_t& piece : sizes) piece = provider.ConsumeIntegralInRange<std::size_t>(1, 200);

  const pryzmol::testing_mail::WrappedPassage passage =
      pryzmol::testing_mail::MakeWrappedPassage(random);
  const pryzmol::CleaningOptions join{.join_paragraphs = true};
  const std::string whole = pryzmol::CleanQuotedText(passage.quoted, join);
  const bool greedy = !passage.balanced && !passage.flowed_wrapped_again;
  Check(!greedy || whole == passage.joined, "whole", passage);
  Check(InPieces(std::string_view(passage.quoted), join, sizes) == whole, "pieces", passage);
  const std::u16string quoted = Utf16(passage.quoted);
  const std::u16string joined = Utf16(whole);
  Check(pryzmol::CleanQuotedText(quoted, join) == joined, "UTF-16 whole", passage);
  Check(InPieces(std::u16string_view(quoted), join, sizes) == joined, "UTF-16 pieces", passage);
  return 0;
}
