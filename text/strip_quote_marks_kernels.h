// The interchangeable loops behind StripQuoteMarks for 8-bit text.
//
// Internal to text/: the public entry points pick one kernel at start-up, and
// tests, benchmarks and the fuzz target reach every kernel through this
// header so that none of them goes unchecked on the machine at hand.
#ifndef PRYZMOL_TEXT_STRIP_QUOTE_MARKS_KERNELS_H_
#define PRYZMOL_TEXT_STRIP_QUOTE_MARKS_KERNELS_H_

#include <cstddef>
#include <span>
#include <string_view>

namespace pryzmol::text_internal {

// Writes the kept bytes of in[0, size) to out and returns how many there are.
// `out` must have room for `size` bytes (a kernel may scribble anywhere in
// that room) and must not overlap `in`. `after_quote_marker` says whether the
// byte just before `in` was a '>'; on return it says the same of in[size - 1],
// so that a text can be fed in pieces.
using StripFunction = std::size_t (*)(const char* in, std::size_t size, char* out,
                                      bool& after_quote_marker);

struct StripKernel {
  std::string_view name;
  StripFunction strip;
};

// The kernels this processor can run, fastest first; the last is always the
// portable "scalar" one.
std::span<const StripKernel> SupportedKernels();

// The first of SupportedKernels(), looked up once.
const StripKernel& ChosenKernel();

// The kernels themselves; calling one the processor lacks is undefined.
std::size_t StripScalar(const char* in, std::size_t size, char* out, bool& after_quote_marker);
#if defined(__x86_64__) || defined(__i386__)
std::size_t StripSse2(const char* in, std::size_t size, char* out, bool& after_quote_marker);
std::size_t StripSsse3(const char* in, std::size_t size, char* out, bool& after_quote_marker);
#endif
#if defined(__x86_64__)
std::size_t StripAvx2(const char* in, std::size_t size, char* out, bool& after_quote_marker);
std::size_t StripAvx512Vbmi2(const char* in, std::size_t size, char* out, bool& after_quote_marker);
#endif

}  // namespace pryzmol::text_internal

#endif  // PRYZMOL_TEXT_STRIP_QUOTE_MARKS_KERNELS_H_
