// Differential fuzz target: every kernel of this processor, the public
// functions, the chunk-wise stripper and the filter's stream loop must all
// give exactly what the step-by-step removal gives, for any text cut into
// chunks of any sizes. The cleaner with options must give the same text in
// pieces as whole, and joining may change nothing but line breaks and spaces.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/strip_stream.h"
#include "text/quoted_text_cleaner.h"
#include "text/strip_quote_marks.h"
#include "text/strip_quote_marks_kernels.h"
#include "text/strip_quote_marks_reference.h"
#include "text/strip_quote_marks_stream.h"

namespace {

using pryzmol::text_internal::StripKernel;

void Check(bool ok, std::string_view what) {
  if (ok) return;
  std::fprintf(stderr, "mismatch: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

// Exactly sized heap copies, so that AddressSanitizer sees a kernel that
// reads or writes one byte too far.
std::unique_ptr<char[]> Copy(std::string_view bytes) {
  auto copy = std::make_unique<char[]>(bytes.size());
  std::memcpy(copy.get(), bytes.data(), bytes.size());
  return copy;
}

// Cuts `text` into pieces whose sizes cycle through `sizes` and feeds them to
// `strip`, which writes a piece's kept bytes and returns their count.
template <typename Strip>
std::string InPieces(std::string_view text, const std::vector<std::size_t>& sizes, Strip strip) {
  std::string result;
  for (std::size_t at = 0, i = 0; at < text.size(); ++i) {
    const std::size_t size = std::min(sizes[i % sizes.size()], text.size() - at);
    const auto in = Copy(text.substr(at, size));
    const auto out = std::make_unique<char[]>(size);
    result.append(out.get(), strip(in.get(), size, out.get()));
    at += size;
  }
  return result;
}

std::string ThroughStreamLoop(std::string_view text, std::size_t chunk) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  Check(in != nullptr && out != nullptr, "tmpfile");
  std::fwrite(text.data(), 1, text.size(), in);
  std::fflush(in);
  std::rewind(in);
  std::vector<char> in_buffer(chunk), out_buffer(chunk);
  pryzmol::QuoteMarkStripper stripper;
  const auto status =
      pryzmol::cli::StripStream(fileno(in), fileno(out), stripper, in_buffer, out_buffer);
  Check(status.outcome == pryzmol::cli::StreamStatus::kDone, "stream loop failed");
  std::rewind(out);
  std::string result(text.size(), '\0');
  result.resize(std::fread(result.data(), 1, result.size(), out));
  std::fclose(in);
  std::fclose(out);
  return result;
}

std::string WithoutBreaksAndSpaces(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ' && c != '\r' && c != '\n') kept.push_back(c);
  }
  return kept;
}

void CheckCleaner(std::string_view text, const std::vector<std::size_t>& sizes,
                  const std::string& plain) {
  using pryzmol::CleaningOptions;
  for (const CleaningOptions options :
       {CleaningOptions{true, false}, CleaningOptions{false, true}, CleaningOptions{true, true}}) {
    const std::string whole = pryzmol::CleanQuotedText(text, options);
    pryzmol::QuotedTextCleaner<char> cleaner(options);
    std::string pieces;
    for (std::size_t at = 0, i = 0; at < text.size(); ++i) {
      const std::size_t size = std::min(sizes[i % sizes.size()], text.size() - at);
      const auto piece = Copy(text.substr(at, size));
      cleaner.Clean({piece.get(), size}, pieces);
      at += size;
    }
    cleaner.Finish(pieces);
    Check(pieces == whole, "QuotedTextCleaner in pieces");
    if (!options.markers_at_line_start_only) {
      Check(WithoutBreaksAndSpaces(whole) == WithoutBreaksAndSpaces(plain),
            "joining changed more than breaks and spaces");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  std::vector<std::size_t> sizes(provider.ConsumeIntegralInRange<std::size_t>(1, 6));
  for (std::size_t& piece : sizes) piece = provider.ConsumeIntegralInRange<std::size_t>(1, 200);
  const std::string text = provider.ConsumeRemainingBytesAsString();
  const std::string expected = pryzmol::testing_reference::StripByDropMarks(text);

  for (const StripKernel& kernel : pryzmol::text_internal::SupportedKernels()) {
    const auto in = Copy(text);
    const auto out = std::make_unique<char[]>(text.size());
    bool after_quote_marker = false;
    const std::size_t kept = kernel.strip(in.get(), text.size(), out.get(), after_quote_marker);
    Check(kept <= text.size() && std::string_view(out.get(), kept) == expected, kernel.name);
    Check(after_quote_marker == (!text.empty() && text.back() == '>'), kernel.name);

    after_quote_marker = false;
    Check(InPieces(text, sizes,
                   [&](const char* piece, std::size_t length, char* piece_out) {
                     return kernel.strip(piece, length, piece_out, after_quote_marker);
                   }) == expected,
          kernel.name);
  }

  Check(pryzmol::StripQuoteMarks(text) == expected, "StripQuoteMarks");
  pryzmol::QuoteMarkStripper stripper;
  Check(InPieces(text, sizes,
                 [&](const char* piece, std::size_t length, char* piece_out) {
                   return stripper.Strip({piece, length}, piece_out);
                 }) == expected,
        "QuoteMarkStripper");
  Check(ThroughStreamLoop(text, sizes.front()) == expected, "StripStream");
  CheckCleaner(text, sizes, expected);
  return 0;
}
