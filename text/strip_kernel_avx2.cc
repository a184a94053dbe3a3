// AVX2: classifies 64 bytes in two registers; packs 16 bytes at a time with
// the same 8-byte shuffle table as SSSE3, since vpshufb cannot cross lanes.
#if defined(__x86_64__)

#include <immintrin.h>

#include <cstdint>

#include "text/strip_block_mask.h"
#include "text/strip_quote_marks_kernels.h"
#include "text/strip_sse_blocks.h"

#define PW_AVX2_KERNEL __attribute__((target("avx2")))

namespace pryzmol::text_internal {
namespace {

PW_AVX2_KERNEL inline std::uint64_t Equal64(__m256i low, __m256i high, char c) {
  const __m256i needle = _mm256_set1_epi8(c);
  const auto low_bits =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, needle)));
  const auto high_bits =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, needle)));
  return std::uint64_t{high_bits} << 32 | low_bits;
}

// Bytes to remove among 32, given the 32 bytes one position earlier: after
// the first block the input itself holds each byte's predecessor, which saves
// shifting masks across registers.
PW_AVX2_KERNEL inline std::uint32_t Removed32(__m256i v, __m256i before) {
  const __m256i marker = _mm256_set1_epi8(kQuoteMarker);
  const __m256i removed =
      _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, marker),
                                      _mm256_cmpeq_epi8(v, _mm256_set1_epi8(kDropMark))),
                      _mm256_and_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(kSpace)),
                                       _mm256_cmpeq_epi8(before, marker)));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(removed));
}

}  // namespace

PW_AVX2_KERNEL std::size_t StripAvx2(const char* in, std::size_t size, char* out,
                                     bool& after_quote_marker) {
  char* next = out;
  // A local copy: `out` is a char*, which may alias the caller's bool, and
  // would force it through memory on every store.
  bool after = after_quote_marker;
  std::size_t i = 0;
  for (; size - i >= 64; i += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 32));
    std::uint64_t removed;
    if (i == 0) {
      removed = RemovedBytes(Equal64(low, high, kQuoteMarker), Equal64(low, high, kDropMark),
                             Equal64(low, high, kSpace), after);
    } else {
      const std::uint64_t removed_low =
          Removed32(low, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i - 1)));
      const std::uint64_t removed_high =
          Removed32(high, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 31)));
      removed = removed_high << 32 | removed_low;
    }
    if (removed == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(next), low);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(next + 32), high);
      next += 64;
      continue;
    }
    next = Pack16(_mm256_castsi256_si128(low), static_cast<unsigned>(removed) & 0xFFFFu, next);
    next = Pack16(_mm256_extracti128_si256(low, 1), static_cast<unsigned>(removed >> 16) & 0xFFFFu,
                  next);
    next =
        Pack16(_mm256_castsi256_si128(high), static_cast<unsigned>(removed >> 32) & 0xFFFFu, next);
    next = Pack16(_mm256_extracti128_si256(high, 1), static_cast<unsigned>(removed >> 48), next);
  }
  if (i != 0) after = in[i - 1] == kQuoteMarker;
  after_quote_marker = after;
  return static_cast<std::size_t>(next - out) +
         StripScalar(in + i, size - i, next, after_quote_marker);
}

}  // namespace pryzmol::text_internal

#endif
