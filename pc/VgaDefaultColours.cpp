#include "pc/VgaDefaultColours.h"

namespace {

struct HueRing {
  std::uint8_t Low;
  std::uint8_t Steps[3];
  std::uint8_t High;
};

// Low and high intensity of each ring, with the three steps between them.
constexpr HueRing Rings[9] = {
    {0, {16, 31, 47}, 63}, {31, {39, 47, 55}, 63}, {45, {49, 54, 58}, 63},
    {0, {7, 14, 21}, 28},  {14, {17, 21, 24}, 28}, {20, {22, 24, 26}, 28},
    {0, {4, 8, 12}, 16},   {8, {10, 12, 14}, 16},  {11, {12, 13, 15}, 16},
};

constexpr std::uint8_t TextColours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

constexpr std::uint8_t Greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

}  // namespace

DacTable VgaDefaultColours() {
  DacTable dac{};
  std::size_t at = 0;
  auto put = [&dac, &at](std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    dac[at++] = red;
    dac[at++] = green;
    dac[at++] = blue;
  };
  for (const auto& colour : TextColours) put(colour[0], colour[1], colour[2]);
  for (const std::uint8_t grey : Greys) put(grey, grey, grey);
  for (const HueRing& ring : Rings) {
    // Around the colour wheel from blue: red rises, blue falls, green rises,
    // red falls, blue rises, green falls, one step at a time.
    const std::uint8_t up[5] = {ring.Low, ring.Steps[0], ring.Steps[1], ring.Steps[2], ring.High};
    const std::uint8_t lo = ring.Low;
    const std::uint8_t hi = ring.High;
    for (int s = 0; s < 4; ++s) put(up[s], lo, hi);
    for (int s = 4; s > 0; --s) put(hi, lo, up[s]);
    for (int s = 0; s < 4; ++s) put(hi, up[s], lo);
    for (int s = 4; s > 0; --s) put(up[s], hi, lo);
    for (int s = 0; s < 4; ++s) put(lo, hi, up[s]);
    for (int s = 4; s > 0; --s) put(lo, up[s], hi);
  }
  return dac;  // the last 8 entries stay black
}
