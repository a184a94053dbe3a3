#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "text/strip_quote_marks.h"

namespace {

// Mail-like text: nested quote prefixes, Polish letters, CR LF line ends.
std::string MailLikeText(std::size_t bytes) {
  static const char* const kLines[] = {
      "> Dzień dobry, przesyłam poprawioną wersję umowy.\r\n",
      "> > Czy możemy przesunąć spotkanie na czwartek?\r\n",
      ">> Zażółć gęślą jaźń -> to zdanie ma wszystkie litery.\r\n",
      "Odpowiadam pod cytatem, bez znaczników.\r\n",
      "> > > Pozdrawiam serdecznie, Ala\r\n",
  };
  std::string text;
  text.reserve(bytes + 64);
  for (std::size_t i = 0; text.size() < bytes; ++i) text += kLines[i % std::size(kLines)];
  text.resize(bytes);
  return text;
}

constexpr std::size_t kBytes = 4 << 20;

void BM_StripQuoteMarks(benchmark::State& state) {
  const std::string text = MailLikeText(kBytes);
  for (auto _ : state) benchmark::DoNotOptimize(pryzmol::StripQuoteMarks(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_StripQuoteMarks);

void BM_StripQuoteMarksUtf16(benchmark::State& state) {
  const std::string narrow = MailLikeText(kBytes / 2);
  const std::u16string text(narrow.begin(), narrow.end());  // byte-wise widening keeps the markers
  for (auto _ : state) benchmark::DoNotOptimize(pryzmol::StripQuoteMarks(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size() * 2));
}
BENCHMARK(BM_StripQuoteMarksUtf16);

// The limit: copying the same bytes into a fresh buffer.
void BM_Memcpy(benchmark::State& state) {
  const std::string text = MailLikeText(kBytes);
  for (auto _ : state) {
    std::string copy(text.size(), '\0');
    std::memcpy(copy.data(), text.data(), text.size());
    benchmark::DoNotOptimize(copy);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Memcpy);

}  // namespace
