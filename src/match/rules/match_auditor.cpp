#include "match/rules/match_auditor.h"

#include <algorithm>

#include "match/rules/turn_rules.h"

namespace rules {

namespace {
std::string Ref(CellRef c) { return "(" + std::to_string(c.area) + "," + std::to_string(c.index) + ")"; }
}  // namespace

void MatchAuditor::Fail(const std::string& what) {
  if (m_violations.size() < 200) {
    m_violations.push_back("match " + std::to_string(m_matchNumber) + ": " + what);
  }
}

int MatchAuditor::Playable(const Seat& s) const {
  int n = 0;
  for (const Marker& m : s.markers) n += (!m.dead && !m.goal) ? 1 : 0;
  return n;
}

int MatchAuditor::OthersOn(CellId cell, int seat) const {
  int n = 0;
  for (int i = 0; i < static_cast<int>(m_seats.size()); ++i) {
    if (i == seat) continue;
    for (const Marker& m : m_seats[static_cast<std::size_t>(i)].markers) n += (m.cell == cell && !m.goal) ? 1 : 0;
  }
  return n;
}

CellRef MatchAuditor::RefOf(CellId cell) const {
  const CellInfo& c = m_board->cell(cell);
  return {c.area, c.index};
}

std::array<MarkerOption, 4> MatchAuditor::OptionsOf(int seat, int& movable, int& lastMovable,
                                                   int& firstStartable) const {
  std::array<MarkerOption, 4> options{};
  movable = 0;
  lastMovable = firstStartable = -1;
  const Seat& s = m_seats[static_cast<std::size_t>(seat)];
  for (int k = 0; k < 4; ++k) {
    const Marker& m = s.markers[static_cast<std::size_t>(k)];
    MarkerOption& o = options[static_cast<std::size_t>(k)];
    o.playable = !m.dead && !m.goal;
    if (!o.playable) continue;
    const CellId at = m.cell == kNoCell ? m_board->SpawnCell(s.info.area, k) : m.cell;
    o.destination = MoveDestination(*m_board, at, s.info.area, m_die);
    if (o.destination == kNoCell) continue;
    o.destinationIsGoal = m_board->cell(o.destination).type == CellType::Goal;
    o.stop = CanStopOn(m_board->cell(o.destination).type, OthersOn(o.destination, seat));
    if (m.cell == kNoCell) {
      o.startable = true;
      if (firstStartable < 0) firstStartable = k;
    } else if (o.stop.allowed) {
      ++movable;
      lastMovable = k;
    }
  }
  return options;
}

void MatchAuditor::OnMatchStart(GameType type, int playerCount, int areaCount, std::span<const SeatInfo> seats) {
  if (m_inMatch) Fail("a match started before the previous one ended");
  ++m_matches;
  ++m_matchNumber;
  m_inMatch = true;
  m_board = &Board::ForAreaCount(areaCount);
  if (m_board->areaCount() != areaCount) Fail("unknown board of " + std::to_string(areaCount) + " areas");
  if (areaCount != Board::AreaCountForPlayers(playerCount)) Fail("board does not fit the player count");
  m_type = type;
  m_playerCount = playerCount;
  m_seats.assign(seats.size(), Seat{});
  int occupied = 0;
  for (std::size_t i = 0; i < seats.size(); ++i) {
    m_seats[i].info = seats[i];
    if (seats[i].area != static_cast<int>(i) + 1) Fail("seat " + std::to_string(i) + " is not in area " + std::to_string(i + 1));
    occupied += seats[i].empty ? 0 : 1;
  }
  if (occupied != playerCount) Fail("occupied seats differ from the player count");
  m_turn = -1;
  m_die = 0;
  m_rollOpen = m_moveOpen = false;
  m_sixes = 0;
  m_goalCounter = IngameVariables::FirstGoalScore;
  m_finished = 0;
  m_rollsThisMatch = 0;
}

void MatchAuditor::OnTurn(int seat) {
  if (!ValidSeat(seat)) return Fail("turn to unknown seat " + std::to_string(seat));
  const Seat& s = m_seats[static_cast<std::size_t>(seat)];
  if (s.info.empty) Fail("turn to empty seat " + std::to_string(seat));
  if (s.finished) Fail("turn to finished seat " + std::to_string(seat));
  for (const Seat& other : m_seats) {
    for (const Marker& m : other.markers) {
      if (m.walkingHome) Fail("turn changed while a captured marker walks home");
    }
  }
  if (m_rollOpen && ValidSeat(m_turn)) {
    // The turn passed after a throw without a move: there must have been none to make.
    int movable, lastMovable, firstStartable;
    OptionsOf(m_turn, movable, lastMovable, firstStartable);
    if (CheckMoves(m_die, movable, lastMovable, firstStartable).decision != MoveDecision::NoMove) {
      Fail("the turn passed after a " + std::to_string(m_die) + " although a marker could move");
    }
  }
  if (m_moveOpen && ValidSeat(m_turn)) {
    const bool finished = m_seats[static_cast<std::size_t>(m_turn)].finished;
    const bool due = ExtraRollFor(m_lastCapturedThisMove, m_lastGoal, m_die == 6, finished).has_value();
    if (due != m_extraReported) Fail(due ? "an extra roll was due but not given" : "an extra roll was given but not due");
    if (m_extraReported && seat != m_turn) Fail("the extra roll went to another seat");
  }
  if (seat != m_turn || !m_extraReported) m_sixes = 0;
  m_turn = seat;
  m_rollOpen = false;
  m_moveOpen = false;
  m_extraReported = false;
  m_lastCapturedThisMove = false;
}

void MatchAuditor::OnRoll(int seat, int value, int weight, bool allHome) {
  ++m_rolls;
  ++m_rollsThisMatch;
  if (seat != m_turn) Fail("seat " + std::to_string(seat) + " rolled out of turn");
  if (m_rollOpen) Fail("a second roll without a turn change or extra roll");
  if (value < 1 || value > 6) Fail("die value " + std::to_string(value));
  if (!ValidSeat(seat)) return;
  Seat& s = m_seats[static_cast<std::size_t>(seat)];
  bool home = true;
  for (const Marker& m : s.markers) home &= m.cell == kNoCell && !m.goal;
  if (home != allHome) Fail("all-home flag does not match the markers");
  if (weight != s.weight) Fail("die weight " + std::to_string(weight) + ", expected " + std::to_string(s.weight));
  if (allHome) {
    const std::size_t w = static_cast<std::size_t>(std::clamp(weight, 0, kMaxWeight));
    ++m_allHomeThrows[w];
    if (value == 6) ++m_allHomeSixes[w];
    else ++s.weight;
  } else if (value >= 1 && value <= 6) {
    ++m_freeFaces[static_cast<std::size_t>(value)];
  }
  if (value == 6) ++m_sixes;
  m_die = value;
  m_rollOpen = true;
  m_moveOpen = false;
}

void MatchAuditor::OnForfeit(int seat) {
  ++m_forfeits;
  if (seat != m_turn) Fail("forfeit by a seat not on turn");
  if (m_sixes != 3) Fail("forfeit after " + std::to_string(m_sixes) + " sixes");
  m_rollOpen = false;
  m_moveOpen = false;
}

void MatchAuditor::OnMove(MarkerRef marker, CellRef from, CellRef to, MarkerRef captured) {
  ++m_moves;
  if (!m_rollOpen) Fail("a move without a throw");
  m_rollOpen = false;
  m_lastCapturedThisMove = false;
  if (marker.seat != m_turn) Fail("a move by a seat not on turn");
  if (!ValidSeat(marker.seat) || marker.marker < 1 || marker.marker > 4) return Fail("unknown marker moved");
  Seat& s = m_seats[static_cast<std::size_t>(marker.seat)];
  Marker& m = s.markers[static_cast<std::size_t>(marker.marker - 1)];
  const int area = s.info.area;
  if (m.dead) Fail("a dead marker moved");
  if (m.goal) Fail("a marker in the goal moved");
  if (m_sixes >= 3) Fail("a move after the third six");

  const CellId spawn = m_board->SpawnCell(area, marker.marker - 1);
  const CellId at = m.cell == kNoCell ? spawn : m.cell;
  if (RefOf(at) != from) Fail("move starts at " + Ref(from) + " but the marker stands on " + Ref(RefOf(at)));

  if (m_expectComputerChoice) {
    int movable, lastMovable, firstStartable;
    const auto options = OptionsOf(marker.seat, movable, lastMovable, firstStartable);
    const CheckResult check = CheckMoves(m_die, movable, lastMovable, firstStartable);
    const int want = check.decision == MoveDecision::Choose ? ChooseMarker(options) : check.marker;
    if (want != marker.marker - 1) {
      Fail("marker " + std::to_string(marker.marker) + " moved, the computer would move " + std::to_string(want + 1));
    }
  }

  const CellId dest = MoveDestination(*m_board, at, area, m_die);
  if (dest == kNoCell) {
    Fail("a move with no destination (past the goal, or out of home without a six) to " + Ref(to));
    return;
  }
  if (RefOf(dest) != to) Fail("move ends on " + Ref(to) + ", the die leads to " + Ref(RefOf(dest)));
  const int others = OthersOn(dest, marker.seat);
  const StopCheck stop = CanStopOn(m_board->cell(dest).type, others);
  if (!stop.allowed) Fail("a marker stopped on a blocked cell " + Ref(to));

  // The capture: exactly the marker of another player on a capture cell.
  MarkerRef expected{};
  if (stop.captureCount > 0) {
    for (int i = 0; i < static_cast<int>(m_seats.size()) && expected.seat < 0; ++i) {
      if (i == marker.seat) continue;
      for (int k = 0; k < 4; ++k) {
        const Marker& v = m_seats[static_cast<std::size_t>(i)].markers[static_cast<std::size_t>(k)];
        if (v.cell == dest && !v.goal) {
          expected = {i, k + 1};
          break;
        }
      }
    }
  }
  if (expected != captured) {
    Fail("capture on " + Ref(to) + " reported " + std::to_string(captured.seat) + "/" +
         std::to_string(captured.marker) + ", expected " + std::to_string(expected.seat) + "/" +
         std::to_string(expected.marker));
  }
  if (captured.seat >= 0 && ValidSeat(captured.seat) && captured.marker >= 1 && captured.marker <= 4) {
    ++m_captures;
    m_lastCapturedThisMove = true;
    Marker& v = m_seats[static_cast<std::size_t>(captured.seat)].markers[static_cast<std::size_t>(captured.marker - 1)];
    v.walkingHome = true;
    v.cell = kNoCell;
  }
  m.cell = dest;
  m_lastMover = marker;
  m_lastGoal = m_board->cell(dest).type == CellType::Goal;
  m_lastCaptured = captured;
  m_moveOpen = true;
}

void MatchAuditor::OnGoal(MarkerRef marker, int goalScore) {
  ++m_goals;
  if (!m_moveOpen || marker != m_lastMover || !m_lastGoal) Fail("a goal event that follows no move into the goal");
  if (goalScore != m_goalCounter) {
    Fail("goal score " + std::to_string(goalScore) + ", the counter stands at " + std::to_string(m_goalCounter));
  }
  --m_goalCounter;
  if (!ValidSeat(marker.seat) || marker.marker < 1 || marker.marker > 4) return;
  Seat& s = m_seats[static_cast<std::size_t>(marker.seat)];
  s.markers[static_cast<std::size_t>(marker.marker - 1)].goal = true;
  s.score += goalScore;
}

void MatchAuditor::OnHome(MarkerRef marker) {
  if (marker != m_lastCaptured || marker.seat < 0) return Fail("a marker came home that was not captured");
  if (!ValidSeat(marker.seat) || marker.marker < 1 || marker.marker > 4) return;
  Marker& m = m_seats[static_cast<std::size_t>(marker.seat)].markers[static_cast<std::size_t>(marker.marker - 1)];
  if (!m.walkingHome) Fail("home event for a marker not walking home");
  m.walkingHome = false;
  m.dead = true;
  m.cell = kNoCell;
  m_lastCaptured = {};
}

void MatchAuditor::OnExtraRoll(int seat, ExtraRollReason reason) {
  if (seat != m_turn || !m_moveOpen) Fail("an extra roll that follows no move of the turn player");
  m_extraReported = true;
  if (!ValidSeat(seat)) return;
  const bool finished = m_seats[static_cast<std::size_t>(seat)].finished;
  switch (reason) {
    case ExtraRollReason::Capture:
      if (!m_lastCapturedThisMove) Fail("capture extra roll without a capture");
      break;
    case ExtraRollReason::Goal:
      if (!m_lastGoal || finished) Fail("goal extra roll without a goal or after finishing");
      break;
    case ExtraRollReason::Six:
      if (m_die != 6 || finished) Fail("six extra roll without a six or after finishing");
      break;
  }
}

void MatchAuditor::OnFinish(int seat, int rank, int score) {
  if (!ValidSeat(seat)) return Fail("unknown seat finished");
  Seat& s = m_seats[static_cast<std::size_t>(seat)];
  if (s.finished) Fail("seat " + std::to_string(seat) + " finished twice");
  if (Playable(s) != 0) Fail("seat " + std::to_string(seat) + " finished with markers left to play");
  if (score != s.score) Fail("finish score " + std::to_string(score) + ", goal scores add up to " + std::to_string(s.score));
  std::vector<int> scores;
  for (const Seat& x : m_seats) scores.push_back(x.score);
  int dead = 0;
  for (const Marker& m : s.markers) dead += m.dead ? 1 : 0;
  const int expected = RankOnFinish(scores, seat, dead);
  if (rank != expected) Fail("seat " + std::to_string(seat) + " ranked " + std::to_string(rank) + ", scores give " + std::to_string(expected));
  s.finished = true;
  s.rank = rank;
  ++m_finished;
}

void MatchAuditor::OnMatchEnd(std::span<const int> ranks, std::span<const int> scores, int rolls) {
  ++m_matchesEnded;
  if (!m_inMatch) Fail("a match ended that never started");
  for (const Seat& x : m_seats) {
    for (const Marker& m : x.markers) {
      if (m.walkingHome) Fail("the match ended while a captured marker walks home");
    }
  }
  m_inMatch = false;
  if (rolls != m_rollsThisMatch) Fail("match end counts " + std::to_string(rolls) + " rolls, saw " + std::to_string(m_rollsThisMatch));
  const bool userEnded = m_type == GameType::AI && ValidSeat(m_signedInSeat) &&
                         m_seats[static_cast<std::size_t>(m_signedInSeat)].finished;
  if (m_finished < m_playerCount - 1 && !userEnded) {
    Fail("match ended with " + std::to_string(m_finished) + " of " + std::to_string(m_playerCount) + " players finished");
  }
  if (ranks.size() != m_seats.size() || scores.size() != m_seats.size()) return Fail("match end lists the wrong number of seats");
  std::vector<int> own;
  for (const Seat& x : m_seats) own.push_back(x.score);
  for (std::size_t i = 0; i < m_seats.size(); ++i) {
    const Seat& s = m_seats[i];
    if (scores[i] != s.score) Fail("final score of seat " + std::to_string(i) + " differs from its goal scores");
    if (s.info.empty) {
      if (ranks[i] != 0) Fail("an empty seat has a rank");
      continue;
    }
    const int expected = s.finished ? s.rank : RankByScore(own, static_cast<int>(i));
    if (ranks[i] != expected) Fail("final rank of seat " + std::to_string(i) + " is " + std::to_string(ranks[i]) + ", expected " + std::to_string(expected));
  }
}

}  // namespace rules
