// SSE2: present on every x86-64 and on the processors the 32-bit Windows
// build still meets. Without a byte shuffle it packs dirty groups bytewise.
#if defined(__x86_64__) || defined(__i386__)

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "text/strip_block_mask.h"
#include "text/strip_quote_marks_kernels.h"
#include "text/strip_sse_blocks.h"

#if defined(__i386__)
// 32-bit Windows only promises a 4-byte aligned stack; SSE spills need 16.
#define PW_SSE2_KERNEL __attribute__((target("sse2"), force_align_arg_pointer))
#else
#define PW_SSE2_KERNEL __attribute__((target("sse2")))
#endif

namespace pryzmol::text_internal {

PW_SSE2_KERNEL std::size_t StripSse2(const char* in, std::size_t size, char* out,
                                     bool& after_quote_marker) {
  char* next = out;
  // A local copy: `out` is a char*, which may alias the caller's bool, and
  // would force it through memory on every store.
  bool after = after_quote_marker;
  std::size_t i = 0;
  for (; size - i >= 64; i += 64) {
    __m128i v[4];
    for (int k = 0; k < 4; ++k) {
      v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 16 * k));
    }
    const std::uint64_t removed =
        RemovedBytes(Equal64(v, kQuoteMarker), Equal64(v, kDropMark), Equal64(v, kSpace), after);
    if (removed == 0) {
      for (int k = 0; k < 4; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(next + 16 * k), v[k]);
      next += 64;
      continue;
    }
    for (int group = 0; group < 8; ++group) {
      const auto group_removed = static_cast<unsigned>(removed >> (8 * group)) & 0xFFu;
      const char* source = in + i + 8 * group;
      if (group_removed == 0) {
        std::memcpy(next, source, 8);
        next += 8;
        continue;
      }
      for (unsigned b = 0; b < 8; ++b) {
        *next = source[b];
        next += (group_removed >> b & 1u) ^ 1u;
      }
    }
  }
  after_quote_marker = after;
  return static_cast<std::size_t>(next - out) +
         StripScalar(in + i, size - i, next, after_quote_marker);
}

}  // namespace pryzmol::text_internal

#endif
