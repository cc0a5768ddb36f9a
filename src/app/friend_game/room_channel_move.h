#pragma once

// The move to a friend room's channel: the channel server answered a join by number with the
// channel (of the same game) on which the room lives. The player is taken there through the
// connection keeper (this connection closed, that channel's address from the served channel list,
// signed in with the stored login) and asks to join the room again; meanwhile the overlay says so.
// When the channel is not in the list, or cannot be reached, a plain sentence says so and the player
// stays (or is brought back) on their own channel, in the lobby.

#include <cstdint>

namespace RoomChannelMove {

// True when the move started or its failure was explained (the join's refusal then stays unshown);
// false when nothing could start (the refusal is shown as usual).
bool Start(std::int32_t roomNumber, std::int32_t channelId);

}  // namespace RoomChannelMove
