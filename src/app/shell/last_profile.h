#pragma once

// The signed-in player's profile as last seen from the server, kept across runs so that a lobby
// opened without a connection shows the player's own name, picture, level and coins.

#include <optional>

#include "net/wire/records.h"

namespace LastProfile {

void Save(const USER_BASIC_INFO& info);
// The saved profile, or none before the first sign-in.
std::optional<USER_BASIC_INFO> Load();

}  // namespace LastProfile
