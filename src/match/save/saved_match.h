#pragma once

// Between the running match and its save: the stored form of a match's restore state and back,
// saving the match that is running, and preparing the match controller to continue a save.

#include <optional>
#include <string>

#include "match/match_restore.h"
#include "match/save/save_format.h"

class IngameManager;
class SaveManager;

namespace match {
struct MatchSetup;
}

namespace SavedMatch {

GameDataFormat ToStored(const match::MatchRestore& restore);
match::MatchRestore FromStored(const GameDataFormat& stored);

// Saves the running match under `saveName` (the board state the controller captures). Returns the
// index entry written, or none with the reason in *error.
std::optional<SaveDataFormat> SaveRunningMatch(SaveManager& saves, const IngameManager& match,
                                               const std::string& saveName, std::string* error = nullptr);

// Reads the save with that saveDate into the set-up of the match that continues it
// (MatchSetup::SetLoadGame), for the stage scene of its player count. Returns the player count (which
// names the stage scene), or 0 with the reason in *error when its board state cannot be read; nothing
// changes then.
int PrepareContinue(SaveManager& saves, match::MatchSetup& setup, const std::string& saveDate,
                    std::string* error = nullptr);

}  // namespace SavedMatch
