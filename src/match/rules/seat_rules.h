#pragma once

// The arithmetic of seats, shared by the scene's PlayerController and the pure playout: where the
// records of a match sit, which seats are added to fill a match, the colour of each seat, whose turn
// follows, and the rank of a player that has finished.

#include <array>
#include <cstdint>
#include <span>

#include "match/rules/match_vocabulary.h"

namespace rules {

inline constexpr int kMaxSeats = IngameVariables::MaxAreaCount;

// Positions of the records in the player list: with exactly two records the second sits at position 2
// with an empty seat between them (opposite areas); otherwise one seat per record, and in a match that
// is not local empty seats follow until there are four. Entries are record numbers, -1 for empty.
struct RecordLayout {
  int count = 0;
  std::array<int, kMaxSeats> record{};
};
RecordLayout LayoutRecords(int recordCount, bool isLocalPlay);

// The user ids of the seats added to reach `playerCount` when `seatsSoFar` seats exist (-1: empty).
// Two players: a seat 1 unless exactly one seat exists, then empty, seat 3, empty. Otherwise
// seats 1, 2, ... up to the count.
struct FillIds {
  int count = 0;
  std::array<int, kMaxSeats> userId{};
};
FillIds FillSeatIds(int playerCount, int seatsSoFar);

// Colour index of seat `listIndex`: the match's colour for seat 0, then the following colours, wrapping
// after the four colours in matches of up to four players. Boards of five and six seats walk on through
// all six colour sets (wrapping after six, so a start colour other than the first stays in range).
constexpr int SeatColor(int startColor, int listIndex, int playerCount) {
  return playerCount < 5 ? (startColor + listIndex) % 4 : (startColor + listIndex) % 6;
}

struct TurnSeat {
  bool empty = true;
  bool playEnd = false;
};

// Whose turn follows `current` (-1: none yet): none once finishedCount equals playerCount - 1;
// otherwise the first seat after `current` in list order, wrapping and ending with `current` itself,
// that is neither empty nor finished. -1 for none.
int NextTurnSeat(std::span<const TurnSeat> seats, int current, int finishedCount, int playerCount);

// The badge rank of a player finishing with `dieMarkerCount` dead markers, from the scores at that
// moment: when all its markers died, 4 (max(4, playerCount) on the five- and six-seat boards),
// otherwise 1 + the number of other seats with a strictly higher score. It stays on the seat's badge
// for the rest of the match; the final standings are worked out again at the end (RankByScore).
int RankOnFinish(std::span<const int> scores, int seat, int dieMarkerCount, int playerCount = 4);

// Rank by score: 1 + the number of seats with a strictly higher score. The final standings rank every
// seat so, from the final scores: a seat with more markers in the goal never ranks below one with
// fewer, equal scores share a rank, and no rank exceeds the number of players.
int RankByScore(std::span<const int> scores, int seat);

// A whole seat list for a match decided on the device, as the scene builds it from its records.
struct SeatSetup {
  bool empty = true;
  int userId = IngameVariables::EmptyPlayerUserId;
  bool isAI = false;
  int colorIndex = 0;
};
struct SeatPlan {
  int count = 0;
  std::array<SeatSetup, kMaxSeats> seats{};
};
// recordUserIds: the users handed over by the set-up (ids 0..n-1 for a Local match, only the signed-in
// user for an AI match). Computer seats of an AI match are the seats added to fill it (and any record
// but the signed-in user's); their ids are never compared with the user's.
SeatPlan PlanSeats(GameType type, int playerCount, std::span<const int> recordUserIds, int signedInUserId,
                   int startColor);

}  // namespace rules
