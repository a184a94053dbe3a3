/*
 * Finds out at run time which strip kernels the processor can run and hands them out in order of
 * preference. A table pairs each kernel with its processor check; the first request filters it
 * into a static list, which later calls share. The scalar entry passes on every machine, so the
 * list is never empty.
 */
#include "text/strip_quote_marks_kernels.h"

#include <array>

namespace pryzmol::text_internal {
namespace {

struct Candidate {
  StripKernel kernel;
  bool (*supported)();
};

constexpr Candidate kCandidates[] = {
#if defined(__x86_64__)
    {{"avx512vbmi2", StripAvx512Vbmi2},
     [] {
       // Must cover every feature in the kernel's target attribute, or it could be chosen on a
       // processor that lacks one of its instructions.
       return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
              __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2") &&
              __builtin_cpu_supports("popcnt");
     }},
    {{"avx2", StripAvx2}, [] { return __builtin_cpu_supports("avx2") != 0; }},
#endif
#if defined(__x86_64__) || defined(__i386__)
    {{"ssse3", StripSsse3}, [] { return __builtin_cpu_supports("ssse3") != 0; }},
    {{"sse2", StripSse2}, [] { return __builtin_cpu_supports("sse2") != 0; }},
#endif
    {{"scalar", StripScalar}, [] { return true; }},
};

// Sized for all candidates; only the first `count` entries are filled.
struct KernelList {
  std::array<StripKernel, std::size(kCandidates)> kernels;
  std::size_t count = 0;
};

KernelList FindSupported() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();  // may run before the library's own constructors
#endif
  KernelList list;
  for (const Candidate& candidate : kCandidates) {
    if (candidate.supported()) list.kernels[list.count++] = candidate.kernel;
  }
  return list;
}

// A function-local static is built on first use, so static initializers elsewhere can call this
// too.
const KernelList& Supported() {
  static const KernelList list = FindSupported();
  return list;
}

}  // namespace

std::span<const StripKernel> SupportedKernels() {
  return {Supported().kernels.data(), Supported().count};
}

const StripKernel& ChosenKernel() {
  static const StripKernel& chosen = Supported().kernels[0];
  return chosen;
}

}  // namespace pryzmol::text_internal
