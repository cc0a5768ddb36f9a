#pragma once

// The error codes of room answers (the client shows them as numbers).

#include <cstdint>

namespace server::codes {

inline constexpr int16_t kRoomBadRequest = 20;   // no such bet row, player count, mode or colour
inline constexpr int16_t kRoomBusy = 21;         // already waiting in a room or playing a match
inline constexpr int16_t kRoomLowMoney = 22;     // the stake cannot be paid
inline constexpr int16_t kRoomNotInRoom = 23;    // leaving without a room
inline constexpr int16_t kNoComputerMatch = 24;  // a computer match's end without its start

}  // namespace server::codes
