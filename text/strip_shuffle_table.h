// Byte-shuffle controls that pack the kept bytes of an 8-byte group to its
// front, for the SSSE3 and AVX2 kernels (which lack a compress instruction).
#ifndef PRYZMOL_TEXT_STRIP_SHUFFLE_TABLE_H_
#define PRYZMOL_TEXT_STRIP_SHUFFLE_TABLE_H_

#include <array>
#include <cstdint>

namespace pryzmol::text_internal {

struct PackGroup {
  // Indices of the kept bytes in order, for a group in the lower half of a
  // 16-byte register and for one in the upper half; the unused tail selects
  // zero (bit 7 set).
  alignas(8) std::array<std::uint8_t, 8> low_shuffle;
  std::array<std::uint8_t, 8> high_shuffle;
  std::uint8_t kept;
};

// Indexed by the group's removed-byte mask (bit i set: byte i goes).
inline constexpr std::array<PackGroup, 256> kPackGroups = [] {
  std::array<PackGroup, 256> table{};
  for (unsigned removed = 0; removed < 256; ++removed) {
    PackGroup& group = table[removed];
    group.low_shuffle.fill(0x80);
    group.high_shuffle.fill(0x80);
    std::uint8_t kept = 0;
    for (std::uint8_t i = 0; i < 8; ++i) {
      if ((removed >> i & 1u) != 0) continue;
      group.low_shuffle[kept] = i;
      group.high_shuffle[kept] = static_cast<std::uint8_t>(i + 8);
      ++kept;
    }
    group.kept = kept;
  }
  return table;
}();

}  // namespace pryzmol::text_internal

#endif  // PRYZMOL_TEXT_STRIP_SHUFFLE_TABLE_H_
