#pragma once

// The signed-in player's own die faces over their online matches, kept on the device (plain store):
// each finished online match's dice record adds the faces the player threw, once per match.

#include <array>
#include <cstdint>
#include <string>

#include "match/rules/dice_proof.h"

namespace DiceFaceStats {

// Counts of faces 1..6 (index 0 = face 1) for this account; zeros when none are stored.
std::array<int, 6> Load(std::int64_t uid);
// Adds the faces `uid` threw in a revealed record; false (nothing added) when the record is not over,
// the account did not play in it, or the match was counted before.
bool AddMatch(std::int64_t uid, const rules::DiceRecord& record);

}  // namespace DiceFaceStats
