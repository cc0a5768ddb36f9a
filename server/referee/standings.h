#pragma once

// The online final places: unique places 1..N, by final score (1 + the seats with a strictly higher
// final score, seats that gave up after every seat that did not), ties broken by who left play first
// (then by seat). A seat's place is told as soon as nothing the seats still playing can do changes
// it, so every place is told once and each place's prize is paid once.

#include <array>
#include <cstdint>
#include <span>

#include "match/rules/match_state.h"

namespace server {

struct SeatStanding {
  bool seated = false;
  bool done = false;    // finished or gave up
  bool gaveUp = false;
  int score = 0;        // the goal scores so far
  int bestScore = 0;    // the highest final score still reachable (score while done)
  int leftAt = 0;       // 1, 2, ...: when the seat left play (0 while playing)
};

// The highest final score the seat can still reach: its score plus the next goal scores for each of
// its markers neither in the goal nor dead.
int BestReachableScore(const rules::Match& match, int seat);

// The final place of every seat whose place can no longer change, 0 for the others (and for empty
// seats). With `over` every seat takes its place, seats still playing as if they left play last.
std::array<int, rules::kMaxSeats> SettledPlaces(std::span<const SeatStanding> seats, bool over);

}  // namespace server
