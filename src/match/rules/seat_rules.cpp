/*
 * Turns a match's records into a complete seat list and answers whose turn follows and how a seat
 * ranks. PlanSeats places the records through LayoutRecords, tops the list up through FillSeatIds,
 * then colours each position. The turn and rank functions work on spans the caller passes in, and
 * nothing here keeps state between calls.
 */
#include "match/rules/seat_rules.h"

namespace rules {

RecordLayout LayoutRecords(int recordCount, bool isLocalPlay) {
  RecordLayout out;
  auto push = [&out](int r) {
    // Entries past kMaxSeats are dropped, so count stays a valid bound for reading the array.
    if (out.count < kMaxSeats) out.record[static_cast<std::size_t>(out.count++)] = r;
  };
  if (recordCount == 2) {
    push(0);
    push(-1);
    push(1);
  } else {
    for (int i = 0; i < recordCount; ++i) push(i);
    if (!isLocalPlay) {
      while (out.count < 4) push(-1);
    }
  }
  return out;
}

FillIds FillSeatIds(int playerCount, int seatsSoFar) {
  FillIds out;
  // Empty positions count as seats: two records fill three positions, so with playerCount 2 the
  // difference is -1 and nothing is added.
  if (playerCount - seatsSoFar <= 0) return out;
  auto push = [&out](int id) {
    if (out.count < kMaxSeats) out.userId[static_cast<std::size_t>(out.count++)] = id;
  };
  if (playerCount == 2) {
    if (seatsSoFar != 1) push(1);
    push(IngameVariables::EmptyPlayerUserId);
    push(3);
    push(IngameVariables::EmptyPlayerUserId);
  } else {
    // Ids restart at 1 whatever seats exist, so one may equal a record's id; PlanSeats therefore
    // marks these seats as computer explicitly.
    for (int id = 1; id <= playerCount - seatsSoFar; ++id) push(id);
  }
  return out;
}

int NextTurnSeat(std::span<const TurnSeat> seats, int current, int finishedCount, int playerCount) {
  if (finishedCount == playerCount - 1) return -1;
  const int n = static_cast<int>(seats.size());
  if (n == 0) return -1;
  auto open = [&](int i) {
    const TurnSeat& s = seats[static_cast<std::size_t>(i)];
    return !s.empty && !s.playEnd;
  };
  if (current < 0 || current >= n) {
    for (int i = 0; i < n; ++i) {
      if (open(i)) return i;
    }
    return -1;
  }
  // Starting at 1 and including n tries `current` last: with four seats and current 2 the order is
  // 3, 0, 1, 2.
  for (int k = 1; k <= n; ++k) {
    const int i = (current + k) % n;
    if (open(i)) return i;
  }
  return -1;
}

int RankByScore(std::span<const int> scores, int seat) {
  int rank = 1;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    // Scores 30, 50, 50, 10 give ranks 3, 1, 1, 4. `seat` must index into `scores`.
    if (static_cast<int>(i) != seat && scores[i] > scores[static_cast<std::size_t>(seat)]) ++rank;
  }
  return rank;
}

int RankOnFinish(std::span<const int> scores, int seat, int dieMarkerCount, int playerCount) {
  if (dieMarkerCount > 3) return playerCount > 4 ? playerCount : 4;
  return RankByScore(scores, seat);
}

SeatPlan PlanSeats(GameType type, int playerCount, std::span<const int> recordUserIds, int signedInUserId,
                   int startColor) {
  SeatPlan plan;
  const bool aiMatch = type == GameType::AI;
  // Record seats are people's (against the computer, every record but the user's is played by the
  // computer); the seats added to fill the match are computer seats because they were made as such,
  // whatever their ids.
  auto push = [&](bool empty, int userId, bool computer) {
    if (plan.count >= kMaxSeats) return;
    SeatSetup& s = plan.seats[static_cast<std::size_t>(plan.count++)];
    s.empty = empty;
    s.userId = empty ? IngameVariables::EmptyPlayerUserId : userId;
    s.isAI = !empty && aiMatch && computer;
  };
  const RecordLayout layout =
      LayoutRecords(static_cast<int>(recordUserIds.size()), IngameVariables::IsLocalPlay(type));
  for (int i = 0; i < layout.count; ++i) {
    const int r = layout.record[static_cast<std::size_t>(i)];
    const int userId = r < 0 ? IngameVariables::EmptyPlayerUserId : recordUserIds[static_cast<std::size_t>(r)];
    push(r < 0, userId, userId != signedInUserId);
  }
  const FillIds fill = FillSeatIds(playerCount, plan.count);
  for (int i = 0; i < fill.count; ++i) {
    const int id = fill.userId[static_cast<std::size_t>(i)];
    push(id == IngameVariables::EmptyPlayerUserId, id, true);
  }
  // Colours follow list position, empty seats included: two players at positions 0 and 2 with
  // startColor 3 get 3 and 1.
  for (int i = 0; i < plan.count; ++i) {
    plan.seats[static_cast<std::size_t>(i)].colorIndex = SeatColor(startColor, i, playerCount);
  }
  return plan;
}

}  // namespace rules
