#pragma once
#include <array>
#include <cstdint>

// 256 colours of red, green, blue, each on the 6-bit scale 0 to 63 of the VGA
// colour registers.
using GamePalette = std::array<std::uint8_t, 768>;

// Which game's palette a run uses: "-1" (the default) or "-2".
enum class Game : std::uint8_t { Xcom1, Xcom2 };

// The game of the option a run did not choose.
constexpr Game OtherGame(Game game) { return game == Game::Xcom1 ? Game::Xcom2 : Game::Xcom1; }
