// Online final places: unique 1..N, equal to the final standings with ties going to the seat that
// finished first, and each told only once it can no longer change.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "referee/standings.h"

namespace {

using server::SeatStanding;
using server::SettledPlaces;

SeatStanding Done(int score, int leftAt, bool gaveUp = false) {
  SeatStanding s;
  s.seated = true;
  s.done = true;
  s.gaveUp = gaveUp;
  s.score = s.bestScore = score;
  s.leftAt = leftAt;
  return s;
}

SeatStanding Playing(int score, int bestScore) {
  SeatStanding s;
  s.seated = true;
  s.score = score;
  s.bestScore = bestScore;
  return s;
}

struct Case {
  const char* name;
  std::vector<SeatStanding> seats;
  bool over;
  std::vector<int> places;  // 0: not settled yet
};

TEST(RefereeStandings, PlacesAreToldOnceSettledAndEndUniqueInFinalOrder) {
  const std::vector<Case> cases = {
      // Two markers in and two dead (116+115) while a seat still playing could pass it: not yet.
      {"an early finisher a live seat can still pass", {Done(231, 1), Playing(114, 114 + 113 + 112 + 111)}, false,
       {0, 0}},
      // Nobody still playing can reach its score: its place is fixed now.
      {"an early finisher nobody can reach", {Done(231, 1), Playing(0, 114 + 113)}, false, {1, 0}},
      // Reaching level is not passing: the level seat would have finished later.
      {"level is not above", {Done(227, 1), Playing(0, 114 + 113)}, false, {1, 0}},
      // The rank-at-finishing rule told seats 1, 1, 2 with final standings 3, 1, 2, 4: online they are
      // told the final places once the match is over.
      {"finishing ranks 1, 1, 2 against standings 3, 1, 2, 4",
       {Done(116 + 115, 1), Done(114 + 113 + 112 + 108, 2), Done(111 + 110 + 109, 3), Playing(107, 107)}, true,
       {3, 1, 2, 4}},
      // Equal final scores: who finished first ranks higher; a seat still playing at the end after.
      {"a tie goes to the earlier finisher", {Done(0, 2), Done(0, 1), Playing(0, 0)}, true, {2, 1, 3}},
      {"a tie between seats playing at the end goes to the lower seat", {Done(500, 1), Playing(0, 0), Playing(0, 0)},
       true, {1, 2, 3}},
      // Seats that gave up rank after every seat that did not, by score among themselves.
      {"give-ups rank after the others", {Done(300, 1, true), Done(100, 2), Done(0, 3, true), Playing(50, 50)}, true,
       {3, 1, 4, 2}},
      // A seat that gave up stays open while a seat playing might still give up below it.
      {"a give-up waits for seats that might give up below it", {Done(200, 1, true), Playing(100, 400)}, false,
       {0, 0}},
      {"a give-up is settled below seats already scoring more", {Done(100, 1, true), Playing(200, 400)}, false,
       {2, 0}},
      // All four markers dead: ranked by its score like everyone.
      {"an all-dead seat ranks by score", {Done(0, 1), Done(116, 2), Playing(115, 115)}, true, {3, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto places = SettledPlaces(c.seats, c.over);
    for (std::size_t i = 0; i < c.seats.size(); ++i) EXPECT_EQ(places[i], c.places[i]) << "seat " << i;
    if (c.over) {
      std::vector<int> sorted(places.begin(), places.begin() + static_cast<long>(c.seats.size()));
      std::sort(sorted.begin(), sorted.end());
      for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], static_cast<int>(i) + 1);
    }
  }
}

TEST(RefereeStandings, EmptySeatsTakeNoPlace) {
  std::vector<SeatStanding> seats = {Done(116, 1), SeatStanding{}, Playing(0, 0), SeatStanding{}};
  const auto places = SettledPlaces(seats, true);
  EXPECT_EQ(places[0], 1);
  EXPECT_EQ(places[1], 0);
  EXPECT_EQ(places[2], 2);
  EXPECT_EQ(places[3], 0);
}

}  // namespace
