#pragma once

// The limits that field lists give their fields (net/wire/field.h). They are wide enough for every
// value a correct peer sends and refuse only what no correct peer can mean: negative amounts,
// counts and levels, texts far longer than any nickname or address, more seats or markers than a
// board holds.

#include "net/wire/field.h"

namespace wire {

inline constexpr MaxUnits kNickname{64};
inline constexpr MaxUnits kNationCode{16};     // a row key of the country table ("UN" when none)
inline constexpr MaxUnits kPictureUrl{2048};   // an address of a picture
inline constexpr MaxUnits kPlatformId{256};    // a sign-in id of a platform, a social service or a typed id

inline constexpr MaxCount kSeats{6};            // one element per seat of a board
inline constexpr MaxCount kMarkers{24};         // every marker of six seats

inline constexpr Range kNonNegative = AtLeast(0);  // amounts, counts, levels, experience, table rows
inline constexpr Range kDieFace{1, 6};
inline constexpr Range kGameType{0, 3};           // AI, Local, Online, Friend

}  // namespace wire
