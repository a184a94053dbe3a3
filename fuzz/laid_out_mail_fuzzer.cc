// Round-trip fuzz target for joining around what a person laid out: the
// input picks a passage of wrapped prose with laid-out blocks between (and
// the sizes of the pieces it is fed in); joining must keep every laid-out
// line and join the prose, whole and in pieces, in UTF-8 and UTF-16, with
// markers taken anywhere or only at the start of a line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/cleaned_in_pieces.h"
#include "text/laid_out_mail_generator.h"
#include "text/quoted_text_cleaner.h"
#include "text/utf16_for_tests.h"

namespace {

using pryzmol::testing_mail::Utf16;

void Check(bool ok, std::string_view what, const pryzmol::testing_mail::LaidOutPassage& passage) {
  if (ok) return;
  std::fprintf(stderr, "mismatch: %.*s\n%s%s", static_cast<int>(what.size()), what.data(),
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
  const pryzmol::CleaningOptions options{.join_paragraphs = true,
                                         .markers_at_line_start_only = provider.ConsumeBool()};
  std::vector<std::size_t> sizes(provider.ConsumeIntegralInRange<std::size_t>(1, 6));
  for (std::size_t& piece : sizes) piece = provider.ConsumeIntegralInRange<std::size_t>(1, 200);

  const pryzmol::testing_mail::LaidOutPassage passage =
      pryzmol::testing_mail::MakeLaidOutPassage(random);
  Check(pryzmol::CleanQuotedText(passage.quoted, options) == passage.expected, "whole", passage);
  Check(InPieces(std::string_view(passage.quoted), options, sizes) == passage.expected, "pieces",
        passage);
  const std::u16string quoted = Utf16(passage.quoted);
  const std::u16string expected = Utf16(passage.expected);
  Check(pryzmol::CleanQuotedText(quoted, options) == expected, "UTF-16 whole", passage);
  Check(InPieces(std::u16string_view(quoted), options, sizes) == expected, "UTF-16 pieces",
        passage);
  return 0;
}
