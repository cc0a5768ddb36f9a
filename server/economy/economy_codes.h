#pragma once

// Answer codes of the economy. 1051, 1240 and 1241 keep the meanings the client shows for a
// purchase; the others are ours. The daily-bonus answer has no code field: a refused claim answers
// with no coins and no views left.

#include <cstdint>

#include "session/error_codes.h"

namespace server::codes {

inline constexpr int16_t kNotEnoughCrystals = 1051;  // a purchase costs more crystals than the account has
inline constexpr int16_t kNoSuchItem = 1240;         // the accessory is not in the table
inline constexpr int16_t kAlreadyOwned = 1241;       // the accessory was bought before
inline constexpr int16_t kNotOwned = 1242;           // only owned accessories can be worn
inline constexpr int16_t kNotWorn = 1243;            // taking off an accessory that is not worn
inline constexpr int16_t kAlreadyClaimed = 1300;     // the daily bonus was claimed today
inline constexpr int16_t kNoneLeft = 1301;           // no video, spin or doubling of that kind left today
inline constexpr int16_t kTooEarly = 1302;           // the waiting time since the last one has not passed
inline constexpr int16_t kBadKind = 1303;            // a request kind the client never sends
inline constexpr int16_t kEconomyOff = 1304;         // the server runs without economy tables

}  // namespace server::codes
