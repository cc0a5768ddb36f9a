#include "referee/standings.h"

#include <limits>

namespace server {

int BestReachableScore(const rules::Match& match, int seat) {
  int best = match.SeatScore(seat);
  int next = match.goalCounter();
  for (int k = 0; k < 4; ++k) {
    const rules::MarkerPos& m = match.Marker(seat, k);
    if (!m.goal && !m.dead) best += next--;
  }
  return best;
}

namespace {

// Whether seat a ranks above seat b, both done (or the match over).
bool Above(const SeatStanding& a, int ai, const SeatStanding& b, int bi) {
  if (a.gaveUp != b.gaveUp) return !a.gaveUp;
  if (a.score != b.score) return a.score > b.score;
  const int la = a.done ? a.leftAt : std::numeric_limits<int>::max();
  const int lb = b.done ? b.leftAt : std::numeric_limits<int>::max();
  if (la != lb) return la < lb;
  return ai < bi;
}

}  // namespace

std::array<int, rules::kMaxSeats> SettledPlaces(std::span<const SeatStanding> seats, bool over) {
  std::array<int, rules::kMaxSeats> places{};
  const int n = static_cast<int>(seats.size());
  for (int x = 0; x < n && x < rules::kMaxSeats; ++x) {
    const SeatStanding& me = seats[static_cast<std::size_t>(x)];
    if (!me.seated || (!over && !me.done)) continue;
    int place = 1;
    bool settled = true;
    for (int y = 0; y < n && settled; ++y) {
      const SeatStanding& other = seats[static_cast<std::size_t>(y)];
      if (y == x || !other.seated) continue;
      if (over || other.done) {
        place += Above(other, y, me, x) ? 1 : 0;
      } else if (!me.gaveUp) {
        // A seat still playing ends above only by staying and scoring more; level, it left later.
        settled = other.bestScore <= me.score;
      } else {
        // Above a seat that gave up is every seat that stays, and one that gives up with more.
        settled = other.score > me.score;
        place += 1;
      }
    }
    if (settled) places[static_cast<std::size_t>(x)] = place;
  }
  return places;
}

}  // namespace server
