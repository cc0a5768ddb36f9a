#pragma once

// The values of CS_GAME_DICE_ROLL's gauge byte (byDiceGague): how the device asks for its roll. The
// client sends them and the server's referee reads them.

#include <cstdint>

namespace wire::dice_gauge {

inline constexpr uint8_t kTimeOut = 0;       // the device's roll time ran out: the server rolls for it
inline constexpr uint8_t kRoll = 1;          // the player rolled on this device
inline constexpr uint8_t kChanceFirst = 101;  // a chance roll asking for face 1 ...
inline constexpr uint8_t kChanceLast = 106;   // ... through face 6

// The gauge of a chance roll asking for `face` (1 to 6).
constexpr uint8_t Chance(int face) { return static_cast<uint8_t>(kChanceFirst - 1 + face); }
constexpr bool IsChance(uint8_t gauge) { return gauge >= kChanceFirst && gauge <= kChanceLast; }
// The face a chance roll's gauge asks for.
constexpr int ChanceFace(uint8_t gauge) { return gauge - (kChanceFirst - 1); }

}  // namespace wire::dice_gauge
