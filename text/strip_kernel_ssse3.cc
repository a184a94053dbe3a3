// SSSE3: packs each 16 bytes with one byte shuffle built from two 8-byte
// table entries.
#if defined(__x86_64__) || defined(__i386__)

#include <tmmintrin.h>

#include <cstdint>

#include "text/strip_block_mask.h"
#include "text/strip_quote_marks_kernels.h"
#include "text/strip_sse_blocks.h"

#if defined(__i386__)
// 32-bit Windows only promises a 4-byte aligned stack; SSE spills need 16.
#define PW_SSSE3_KERNEL __attribute__((target("ssse3"), force_align_arg_pointer))
#else
#define PW_SSSE3_KERNEL __attribute__((target("ssse3")))
#endif

namespace pryzmol::text_internal {

PW_SSSE3_KERNEL std::size_t StripSsse3(const char* in, std::size_t size, char* out,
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
    for (int k = 0; k < 4; ++k) {
      next = Pack16(v[k], static_cast<unsigned>(removed >> (16 * k)) & 0xFFFFu, next);
    }
  }
  after_quote_marker = after;
  return static_cast<std::size_t>(next - out) +
         StripScalar(in + i, size - i, next, after_quote_marker);
}

}  // namespace pryzmol::text_internal

#endif
