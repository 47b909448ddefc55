#pragma once
// What the monitor shows: each pixel's palette index looked up in the DAC.
#include <cstdint>
#include <span>

#include "pc/EmulatedPc.h"

// The 8-bit intensity of a 6-bit DAC value v: v * 255 / 63, rounded.
std::uint8_t DacIntensity(std::uint8_t value);

// Video memory through the DAC, one 0xRRGGBB value per pixel in the same order.
void ScreenColours(std::span<const std::uint8_t, VideoMemorySize> video, const DacTable& dac,
                   std::span<std::uint32_t, VideoMemorySize> colours);
