// Every kernel of this processor beside memcpy of the same bytes, on three
// kinds of text, both far larger than the caches and well inside them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/strip_quote_marks.h"
#include "text/strip_quote_marks_kernels.h"

namespace {

using pryzmol::text_internal::StripKernel;

// Repeats lines until `bytes` are filled.
std::string Repeat(const std::vector<std::string_view>& lines, std::size_t bytes) {
  std::string text;
  // The loop overshoots by less than one line, so the spare 256 bytes avoid a reallocation as long
  // as every line is shorter than that.
  text.reserve(bytes + 256);
  // `lines` must hold some text: an empty list would make the modulus divide by zero, and a list
  // of empty lines would never reach `bytes`.
  for (std::size_t i = 0; text.size() < bytes; ++i) text += lines[i % lines.size()];
  // Cuts the overshoot to the exact size, possibly inside a line or a multi-byte letter, which the
  // kernels do not mind as they compare single bytes.
  text.resize(bytes);
  return text;
}

// Quoted mail: nested prefixes of every spelling, Polish letters, CR LF.
std::string MailText(std::size_t bytes) {
  // The arrow in the third line is no quote prefix, yet its '>' and the space after it go as well:
  // "-> to" becomes "-to".
  return Repeat({"> Dzień dobry, przesyłam poprawioną wersję umowy.\r\n",
                 "> > Czy możemy przesunąć spotkanie na czwartek?\r\n",
                 ">> Zażółć gęślą jaźń -> to zdanie ma wszystkie litery.\r\n",
                 "Odpowiadam pod cytatem, bez znaczników.\r\n",
                 "> > > Pozdrawiam serdecznie, Ala\r\n", ">\r\n"},
                bytes);
}

// Spaces but neither '>' nor code 3, so nothing is removed and the kernels stay on their
// whole-block copy path.
std::string PlainText(std::size_t bytes) {
  return Repeat({"Dzień dobry, przesyłam poprawioną wersję umowy.\r\n",
                 "Zażółć gęślą jaźń; to zdanie ma wszystkie litery.\r\n"},
                bytes);
}

// Every other byte a '>': every block needs compacting.
std::string WorstText(std::size_t bytes) {
  return Repeat({">a"}, bytes);
}

struct Sample {
  const char* name;
  std::string (*make)(std::size_t);
};
constexpr Sample kSamples[] = {{"mail", MailText}, {"plain", PlainText}, {"worst", WorstText}};

struct Size {
  const char* name;
  std::size_t bytes;
};
// The order matters: WriteSamples takes its size from entry 0, the UTF-16 run from entry 1. 256 <<
// 10 is 262,144 bytes.
constexpr Size kSizes[] = {{"cold_64MiB", std::size_t{64} << 20}, {"cached_256KiB", 256 << 10}};

// Counts input bytes even where fewer are written, so that a kernel's rate compares directly with
// memcpy's. Call it after the timing loop, once iterations() is final.
void SetBytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void Kernel(benchmark::State& state, StripKernel kernel, const std::string* text) {
  std::vector<char> out(text->size(), '\0');  // touched, as memcpy's is
  for (auto _ : state) {
    // Reset on each pass; otherwise a '>' at the end of the text would carry over into the next
    // pass.
    bool after_quote_marker = false;
    benchmark::DoNotOptimize(
        kernel.strip(text->data(), text->size(), out.data(), after_quote_marker));
    benchmark::ClobberMemory();
  }
  SetBytes(state, text->size());
}

void Memcpy(benchmark::State& state, const std::string* text) {
  std::vector<char> out(text->size(), '\0');
  for (auto _ : state) {
    std::memcpy(out.data(), text->data(), text->size());
    benchmark::ClobberMemory();
  }
  SetBytes(state, text->size());
}

// The public functions, with their allocation, as the window uses them.
void Public(benchmark::State& state, const std::string* text) {
  for (auto _ : state) benchmark::DoNotOptimize(pryzmol::StripQuoteMarks(*text));
  SetBytes(state, text->size());
}

void PublicUtf16(benchmark::State& state, const std::u16string* text) {
  for (auto _ : state) benchmark::DoNotOptimize(pryzmol::StripQuoteMarks(*text));
  // Each UTF-16 unit is two bytes, and the rate is in bytes.
  SetBytes(state, text->size() * 2);
}

// bench/run times the command-line tools on the very same texts.
bool WriteSamples(const std::string& directory) {
  const struct {
    const char* file;
    std::string text;
  } samples[] = {{"mail.txt", MailText(kSizes[0].bytes)},
                 {"plain.txt", PlainText(kSizes[0].bytes)},
                 {"worst.txt", WorstText(kSizes[0].bytes)},
                 {"email-20k.txt", MailText(20000)}};
  for (const auto& sample : samples) {
    // Binary mode keeps the CR LF pairs as they are on every platform. The directory must already
    // exist, as ofstream does not create it.
    std::ofstream out(directory + "/" + sample.file, std::ios::binary);
    out << sample.text;
    if (!out) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kWriteSamples = "--write_samples=";
  // Handled before the benchmark library sees the arguments, which would reject this flag as
  // unrecognized; it therefore works only as the sole argument.
  if (argc == 2 && std::string_view(argv[1]).starts_with(kWriteSamples)) {
    return WriteSamples(argv[1] + kWriteSamples.size()) ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Owns the texts until the benchmarks have run, since registration only stores raw pointers. The
  // unique_ptr keeps each string's address fixed while the vector grows.
  std::vector<std::unique_ptr<std::string>> texts;
  std::unique_ptr<std::u16string> wide;
  for (const Size& size : kSizes) {
    for (const Sample& sample : kSamples) {
      const std::string* text = texts.emplace_back(new std::string(sample.make(size.bytes))).get();
      const std::string suffix = std::string("/") + sample.name + "/" + size.name;
      benchmark::RegisterBenchmark(("memcpy" + suffix).c_str(), Memcpy, text)->UseRealTime();
      for (const StripKernel& kernel : pryzmol::text_internal::SupportedKernels()) {
        benchmark::RegisterBenchmark(("kernel_" + std::string(kernel.name) + suffix).c_str(),
                                     Kernel, kernel, text)
            ->UseRealTime();
      }
      benchmark::RegisterBenchmark(("StripQuoteMarks" + suffix).c_str(), Public, text)
          ->UseRealTime();
    }
  }
  // Half the size, because widening doubles it: 131,072 characters become 262,144 bytes.
  const std::string narrow = MailText(kSizes[1].bytes / 2);
  wide = std::make_unique<std::u16string>(narrow.begin(), narrow.end());  // markers survive
  benchmark::RegisterBenchmark("StripQuoteMarks_utf16/mail/cached_256KiB", PublicUtf16, wide.get())
      ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
