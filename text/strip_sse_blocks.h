// Pieces of the 128-bit kernels (SSE2, SSSE3), which AVX2 reuses for packing:
// each carries the least instruction set it needs, so that every kernel that
// has at least that set can inline it.
#ifndef PRYZMOL_TEXT_STRIP_SSE_BLOCKS_H_
#define PRYZMOL_TEXT_STRIP_SSE_BLOCKS_H_
#if defined(__x86_64__) || defined(__i386__)

#include <tmmintrin.h>

#include <cstdint>

#include "text/strip_shuffle_table.h"

namespace pryzmol::text_internal {

// Bit i set where byte i of the 64-byte block v[0..3] equals c.
__attribute__((target("sse2"))) inline std::uint64_t Equal64(const __m128i (&v)[4], char c) {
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
__attribute__((target("ssse3"))) inline char* Pack16(__m128i v, unsigned removed16, char* next) {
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

}  // namespace pryzmol::text_internal

#endif
#endif  // PRYZMOL_TEXT_STRIP_SSE_BLOCKS_H_
