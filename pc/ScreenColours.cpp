/*
 * Converts palette indices to packed colours through a 256-entry table built first, so the
 * intensity division runs per palette entry, not per pixel.
 */
#include "pc/ScreenColours.h"

#include <array>

// Adding 31 before dividing rounds to nearest: 1 gives 286 / 63 = 4.
std::uint8_t DacIntensity(std::uint8_t value) {
  // v * 255 / 63 is never exactly half-way between two integers.
  return static_cast<std::uint8_t>(((value & 0x3F) * 255 + 31) / 63);
}

void ScreenColours(std::span<const std::uint8_t, VideoMemorySize> video, const DacTable& dac,
                   std::span<std::uint32_t, VideoMemorySize> colours) {
  std::array<std::uint32_t, 256> lookup{};
  for (std::size_t i = 0; i < lookup.size(); ++i) {
    lookup[i] = (std::uint32_t{DacIntensity(dac[i * 3])} << 16) | (std::uint32_t{DacIntensity(dac[i * 3 + 1])} << 8) |
                DacIntensity(dac[i * 3 + 2]);
  }
  for (std::size_t p = 0; p < VideoMemorySize; ++p) colours[p] = lookup[video[p]];
}
