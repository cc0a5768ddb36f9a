#pragma once

// The plain sentence (its localization key) for each way the server can refuse a request, so a
// refusal reaches the player as a sentence and never as a code. Codes the table does not know get a
// general "try again later".

#include <cstdint>
#include <string_view>

namespace RequestRefusals {

// Room requests: matchmaking, making, joining and starting a friend room.
std::string_view RoomKey(std::int16_t code);
// Friends requests: asking, answering, removing, inviting.
std::string_view FriendKey(std::int16_t code);
// Wearing or taking off an accessory.
std::string_view EquipKey(std::int16_t code);

}  // namespace RequestRefusals
