// SSSE3: packs each 16 bytes with one byte shuffle built from two 8-byte
// table entries.
#if defined(__x86_64__) || defined(__i386__)

#include <tmmintrin.h>

#include <cstdint>

#include "text/strip_block_mask.h"
#include "text/strip_quote_marks_kernels.h"
#include "text/strip_shuffle_table.h"

#if defined(__i386__)
// 32-bit Windows only promises a 4-byte aligned stack; SSE spills need 16.
#define PW_SSSE3_KERNEL __attribute__((target("ssse3"), force_align_arg_pointer))
#else
#define PW_SSSE3_KERNEL __attribute__((target("ssse3")))
#endif

namespace pryzmol::text_internal {
namespace {

PW_SSSE3_KERNEL inline std::uint64_t Equal64(const __m128i (&v)[4], char c) {
  const __m128i needle = _mm_set1_epi8(c);
  std::uint64_t mask = 0;
  for (int k = 0; k < 4; ++k) {
    const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[k], needle)));
    mask |= std::uint64_t{bits} << (16 * k);
  }
  return mask;
}

// Stores the kept bytes of v (removed16: bit i set drops byte i) at `next`,
// writing up to 16 bytes there, and returns where the next ones go.
PW_SSSE3_KERNEL inline char* Pack16(__m128i v, unsigned removed16, char* next) {
  const PackGroup& low = kPackGroups[removed16 & 0xFFu];
  const PackGroup& high = kPackGroups[removed16 >> 8];
  // Two 8-byte loads into the halves of one register, and the upper half
  // stored straight from it: fewer instructions than combining afterwards.
  const __m128d shuffle = _mm_loadh_pd(
      _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(low.low_shuffle.data()))),
      reinterpret_cast<const double*>(high.high_shuffle.data()));
  const __m128i packed = _mm_shuffle_epi8(v, _mm_castpd_si128(shuffle));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(next), packed);
  next += low.kept;
  _mm_storeh_pd(reinterpret_cast<double*>(next), _mm_castsi128_pd(packed));
  return next + high.kept;
}

}  // namespace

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
