#pragma once

// Hands a match decided on the device (against the computer, or pass and play) to the match engine
// and opens its stage scene.

#include <string>
#include <vector>

#include "match/rules/computer_levels.h"
#include "match/rules/match_vocabulary.h"
#include "net/wire/records.h"

namespace MatchLaunch {

// The room description and the seat records of a new match, then the stage scene for the player
// count (5 and 6 have boards of their own, every other count plays on the four-seat board). The
// computer seats of a match against the computer play at `level`.
void StartDeviceMatch(GameType type, int playerCount, const std::vector<USER_INFO_RECORD>& players,
                      const std::vector<EQUIP_INFO>& equips,
                      rules::ComputerLevel level = rules::ComputerLevel::Normal);

// Continues the save with that saveDate on the board for its player count. False (with the reason in
// *error) when its board state cannot be read; nothing changes then.
bool ContinueSavedMatch(const std::string& saveDate, std::string* error);

}  // namespace MatchLaunch
