// The native side of bench/web: StripQuoteMarks on the benchmark's text, as
// UTF-8 (the filter's road, with the fastest kernel this processor has) and as
// UTF-16 (the window's road, the same unit-by-unit loop that the page's
// WebAssembly runs). Prints the median time of each in milliseconds.
//
//   web_native_kernel TEXT.utf8 TEXT.utf16le ROUNDS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "text/strip_quote_marks.h"
#include "text/strip_quote_marks_kernels.h"

namespace {

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename Text>
double MedianMilliseconds(const Text& text, int rounds, std::size_t& kept) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const auto result = pryzmol::StripQuoteMarks(text);
    const auto stop = std::chrono::steady_clock::now();
    kept = result.size();
    times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: web_native_kernel TEXT.utf8 TEXT.utf16le ROUNDS\n");
    return 2;
  }
  const std::string utf8 = ReadAll(argv[1]);
  const std::string bytes = ReadAll(argv[2]);
  std::u16string utf16(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    utf16[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  const int rounds = std::atoi(argv[3]);
  std::size_t kept8 = 0, kept16 = 0;
  const double ms8 = MedianMilliseconds(std::string_view(utf8), rounds, kept8);
  const double ms16 = MedianMilliseconds(std::u16string_view(utf16), rounds, kept16);
  const std::string_view kernel = pryzmol::text_internal::ChosenKernel().name;
  std::printf(
      "{\"kernel\": \"%.*s\", \"utf8_ms\": %.3f, \"utf8_kept\": %zu, \"utf16_ms\": %.3f, "
      "\"utf16_kept\": %zu}\n",
      static_cast<int>(kernel.size()), kernel.data(), ms8, kept8, ms16, kept16);
  return 0;
}
