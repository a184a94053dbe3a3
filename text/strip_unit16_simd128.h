// The rule on UTF-16 text eight units at a time with WebAssembly's 128-bit
// SIMD: the text box of the web page hands over UTF-16, and the unit loop
// alone ran the page's core at a twentieth of the native kernels' speed.
// Compiled only where the compiler targets it (-msimd128).
#ifndef PRYZMOL_TEXT_STRIP_UNIT16_SIMD128_H_
#define PRYZMOL_TEXT_STRIP_UNIT16_SIMD128_H_

#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "text/strip_block_mask.h"
#include "text/strip_unit_loop.h"

namespace pryzmol::text_internal {

struct PackUnits16 {
  // Byte indices of the kept units' bytes in order; the unused tail selects
  // zero (an index past the register).
  alignas(16) std::array<std::uint8_t, 16> shuffle;
  std::uint8_t kept;
};

// Indexed by the removed-unit mask of eight units (bit i set: unit i goes).
inline constexpr std::array<PackUnits16, 256> kPackUnits16 = [] {
  std::array<PackUnits16, 256> table{};
  for (unsigned removed = 0; removed < 256; ++removed) {
    PackUnits16& pack = table[removed];
    pack.shuffle.fill(0x80);
    std::uint8_t kept = 0;
    for (std::uint8_t unit = 0; unit < 8; ++unit) {
      if ((removed >> unit & 1u) != 0) continue;
      pack.shuffle[2 * kept] = static_cast<std::uint8_t>(2 * unit);
      pack.shuffle[2 * kept + 1] = static_cast<std::uint8_t>(2 * unit + 1);
      ++kept;
    }
    pack.kept = kept;
  }
  return table;
}();

// As StripUnitByUnit: writes the kept units from `out` on (room for `size`
// units, which it may scribble in) and returns the end of what it wrote.
inline char16_t* StripUnits16Simd128(const char16_t* in, std::size_t size, char16_t* out,
                                     bool& after) {
  if (size < 9) return StripUnitByUnit(in, size, out, after);
  // The first unit alone, so that each block finds its units' predecessors in
  // the input, one unit back.
  out = StripUnitByUnit(in, 1, out, after);
  const v128_t marker = wasm_i16x8_splat(kQuoteMarker);
  const v128_t drop_mark = wasm_i16x8_splat(kDropMark);
  const v128_t space = wasm_i16x8_splat(kSpace);
  std::size_t i = 1;
  for (; size - i >= 8; i += 8) {
    const v128_t units = wasm_v128_load(in + i);
    const v128_t before = wasm_v128_load(in + i - 1);
    const v128_t removed =
        wasm_v128_or(wasm_v128_or(wasm_i16x8_eq(units, marker), wasm_i16x8_eq(units, drop_mark)),
                     wasm_v128_and(wasm_i16x8_eq(units, space), wasm_i16x8_eq(before, marker)));
    const std::uint32_t mask = wasm_i16x8_bitmask(removed);
    if (mask == 0) {
      wasm_v128_store(out, units);
      out += 8;
      continue;
    }
    const PackUnits16& pack = kPackUnits16[mask];
    wasm_v128_store(out, wasm_i8x16_swizzle(units, wasm_v128_load(pack.shuffle.data())));
    out += pack.kept;
  }
  after = in[i - 1] == kQuoteMarker;
  return StripUnitByUnit(in + i, size - i, out, after);
}

}  // namespace pryzmol::text_internal

#endif  // defined(__wasm_simd128__)

#endif  // PRYZMOL_TEXT_STRIP_UNIT16_SIMD128_H_
