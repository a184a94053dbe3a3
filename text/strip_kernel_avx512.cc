// AVX-512 VBMI2: one compress per 64-byte block. The compress goes to a
// register and then to memory with a plain store: the memory form of
// vpcompressb is microcoded and far slower on several processors.
#if defined(__x86_64__)

#include <immintrin.h>

#include <cstdint>

#include "text/strip_block_mask.h"  // the byte values
#include "text/strip_quote_marks_kernels.h"

#define PW_AVX512_KERNEL __attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi2,popcnt")))

namespace pryzmol::text_internal {
namespace {

// The kept bytes of block v, given which of its bytes follow a '>'. Mask
// operations are few on purpose: the processor runs them on few ports, and
// masked compares do the and-ing for free.
PW_AVX512_KERNEL inline __mmask64 KeptBytes(__m512i v, __mmask64 follows_marker) {
  const __mmask64 not_marker = _mm512_cmpneq_epi8_mask(v, _mm512_set1_epi8(kQuoteMarker));
  const __mmask64 neither =
      _mm512_mask_cmpneq_epi8_mask(not_marker, v, _mm512_set1_epi8(kDropMark));
  const __mmask64 space_after_marker =
      _mm512_mask_cmpeq_epi8_mask(follows_marker, v, _mm512_set1_epi8(kSpace));
  return _kandn_mask64(space_after_marker, neither);
}

// Stores the kept bytes of v at `next`. The compress goes to a register and
// then to memory with a plain store (see the top of the file); the full
// 64-byte store stays inside the caller's `out`, as next never runs ahead of
// the input position.
PW_AVX512_KERNEL inline char* Store(__m512i v, __mmask64 kept, char* next) {
  const std::uint64_t kept_bits = _cvtmask64_u64(kept);
  // Text without markers, the common case between quotes, skips the compress.
  _mm512_storeu_si512(next,
                      kept_bits == ~std::uint64_t{0} ? v : _mm512_maskz_compress_epi8(kept, v));
  return next + _mm_popcnt_u64(kept_bits);
}

}  // namespace

PW_AVX512_KERNEL std::size_t StripAvx512Vbmi2(const char* in, std::size_t size, char* out,
                                              bool& after_quote_marker) {
  const __m512i quote_marker = _mm512_set1_epi8(kQuoteMarker);
  char* next = out;
  std::size_t i = 0;
  if (size >= 64) {
    // The first block finds its predecessors by shifting the marker mask,
    // the carry filling bit 0 ...
    const __m512i v = _mm512_loadu_si512(in);
    const __mmask64 follows = _kor_mask64(
        _kshiftli_mask64(_mm512_cmpeq_epi8_mask(v, quote_marker), 1), after_quote_marker ? 1 : 0);
    next = Store(v, KeptBytes(v, follows), next);
    // ... the others by loading the same bytes one position earlier.
    for (i = 64; size - i >= 64; i += 64) {
      const __m512i v_i = _mm512_loadu_si512(in + i);
      const __mmask64 follows_i =
          _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(in + i - 1), quote_marker);
      next = Store(v_i, KeptBytes(v_i, follows_i), next);
    }
    after_quote_marker = in[i - 1] == kQuoteMarker;
  }
  const std::size_t rest = size - i;
  if (rest != 0) {
    // Masked loads and stores do not touch the bytes outside the mask.
    const std::uint64_t present = _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(rest));
    const __m512i v = _mm512_maskz_loadu_epi8(present, in + i);
    const __mmask64 markers = _mm512_cmpeq_epi8_mask(v, quote_marker);
    const __mmask64 follows = _kor_mask64(_kshiftli_mask64(markers, 1), after_quote_marker ? 1 : 0);
    const std::uint64_t kept = _cvtmask64_u64(KeptBytes(v, follows)) & present;
    const auto count = static_cast<unsigned>(_mm_popcnt_u64(kept));
    _mm512_mask_storeu_epi8(next, _bzhi_u64(~std::uint64_t{0}, count),
                            _mm512_maskz_compress_epi8(kept, v));
    next += count;
    after_quote_marker = in[size - 1] == kQuoteMarker;
  }
  return static_cast<std::size_t>(next - out);
}

}  // namespace pryzmol::text_internal

#endif
