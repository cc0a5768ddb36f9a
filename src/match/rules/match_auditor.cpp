/*
 * Follows a match through its events and records each broken rule as a line of text. The handlers
 * compare an event with the auditor's own copy of seats and markers, then bring that copy up to
 * date; destinations, captures, ranks and the next seat are worked out here and not taken from the
 * match. A step runs turn, throw, then move or forfeit, with goal, home, finish and extra-roll
 * events after the move. Something missing shows only later, so CloseStep judges a step when the
 * next turn or the end of the match arrives.
 */
#include "match/rules/match_auditor.h"

#include <algorithm>

namespace rules {

namespace {

constexpr int kSix = 6;
constexpr int kShield = 2;

std::string Ref(CellRef c) { return "(" + std::to_string(c.area) + "," + std::to_string(c.index) + ")"; }
std::string Who(MarkerRef m) { return std::to_string(m.seat) + "/" + std::to_string(m.marker); }

// Kinds where a stop captures and two markers of one player block everyone else.
bool Contested(CellType type) { return type == CellType::Normal || type == CellType::Arrow; }

}  // namespace

// Checking goes on after a finding. The list stops growing at 200 and a new match does not clear
// it, so findings beyond that are dropped.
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

// Markers in the goal keep their cell, so the flag is what leaves them out.
int MatchAuditor::OthersOn(CellId cell, int seat) const {
  int n = 0;
  for (int i = 0; i < static_cast<int>(m_seats.size()); ++i) {
    if (i == seat) continue;
    for (const Marker& m : m_seats[static_cast<std::size_t>(i)].markers) n += (m.cell == cell && !m.goal) ? 1 : 0;
  }
  return n;
}

CellRef MatchAuditor::RefOf(CellId cell) const {
  if (!m_board || !m_board->IsValid(cell)) return {};
  const CellInfo& c = m_board->cell(cell);
  return {c.area, c.index};
}

CellId MatchAuditor::Next(CellId cell, int area) const {
  const CellInfo& c = m_board->cell(cell);
  // The owner of an arrow's area turns into its home column; everyone else goes on.
  return c.type == CellType::Arrow && c.area == area ? c.conditionNext : c.defaultNext;
}

// Counts cell by cell along the links. A six from home ends on the start cell and is not walked
// on. From the cell just before the goal a 1 arrives, while a 2 runs out and gives kNoCell.
CellId MatchAuditor::Destination(CellId from, int area, int die) const {
  if (from == kNoCell) return die == kSix ? m_board->area(area).startCell : kNoCell;
  CellId at = from;
  for (int i = 0; i < die && at != kNoCell; ++i) at = Next(at, area);
  return at;  // kNoCell when the count runs past the goal
}

// In a regular match two rival markers on a contested cell belong to one player, because a marker
// arriving on a single rival captures it; so the total over all other seats is enough.
bool MatchAuditor::Blocked(CellId cell, int seat) const {
  return Contested(m_board->cell(cell).type) && OthersOn(cell, seat) >= kShield;
}

std::array<MatchAuditor::Option, 4> MatchAuditor::Options(int seat) const {
  std::array<Option, 4> out{};
  const Seat& s = m_seats[static_cast<std::size_t>(seat)];
  for (int k = 0; k < 4; ++k) {
    const Marker& m = s.markers[static_cast<std::size_t>(k)];
    Option& o = out[static_cast<std::size_t>(k)];
    if (m.dead || m.goal) continue;
    o.fromHome = m.cell == kNoCell;
    o.to = Destination(m.cell, s.info.area, m_die);
    if (o.to == kNoCell) continue;
    o.toGoal = m_board->cell(o.to).type == CellType::Goal;
    // Only the end cell is tested: two rivals passed on the way do not stop a marker. Leaving home
    // is never blocked.
    o.canMove = o.fromHome || !Blocked(o.to, seat);
    o.captures = Contested(m_board->cell(o.to).type) && OthersOn(o.to, seat) == 1;
  }
  return out;
}

bool MatchAuditor::AnyMove(const std::array<Option, 4>& options) const {
  return std::any_of(options.begin(), options.end(), [](const Option& o) { return o.canMove; });
}

int MatchAuditor::ComputerPick(const std::array<Option, 4>& options) const {
  // Marker order; the first that reaches the goal exactly, captures or leaves home, else the first
  // plain move.
  int plain = -1;
  for (int k = 0; k < 4; ++k) {
    const Option& o = options[static_cast<std::size_t>(k)];
    if (!o.canMove) continue;
    // Marker order beats the kind of move: on a six, index 1 leaving home is picked before index 2
    // that could capture, while a plain move of index 0 merely waits in `plain`.
    if (o.toGoal || o.captures || o.fromHome) return k;
    if (plain < 0) plain = k;
  }
  return plain;
}

int MatchAuditor::ExpectedNextSeat(int current) const {
  if (m_finished >= m_playerCount - 1) return -1;
  const int n = static_cast<int>(m_seats.size());
  for (int k = 1; k <= n; ++k) {
    // Starts after the current seat and wraps: with four seats, seat 3 leads to (3 + 1 + 4) % 4 =
    // 0. With no turn yet (-1) the search also starts at seat 0.
    const int i = ((current < 0 ? -1 : current) + k + n) % n;
    const Seat& s = m_seats[static_cast<std::size_t>(i)];
    if (!s.info.empty && !s.finished) return i;
  }
  return -1;
}

// Equal scores share a rank: 10, 7, 7 and 0 give 1, 2, 2 and 4.
int MatchAuditor::RankByScore(int seat) const {
  int rank = 1;
  const int mine = m_seats[static_cast<std::size_t>(seat)].score;
  for (int i = 0; i < static_cast<int>(m_seats.size()); ++i) {
    if (i != seat && m_seats[static_cast<std::size_t>(i)].score > mine) ++rank;
  }
  return rank;
}

// Seats that stayed are compared among themselves, and so are those that left. With scores 5 and 0
// for two that stayed and 9 for one that left, the ranks are 1, 2 and 3.
int MatchAuditor::FinalRank(int seat) const {
  const Seat& me = m_seats[static_cast<std::size_t>(seat)];
  int rank = 1;
  for (int i = 0; i < static_cast<int>(m_seats.size()); ++i) {
    const Seat& o = m_seats[static_cast<std::size_t>(i)];
    if (i == seat || o.info.empty) continue;
    if (me.gaveUp && !o.gaveUp) {
      ++rank;  // every seat that stayed comes first
    } else if (o.gaveUp == me.gaveUp && o.score > me.score) {
      ++rank;
    }
  }
  return rank;
}

// The handlers other than OnFinish call this first, which makes the finish the required next event
// after a give-up. The open seat is cleared so that one omission is reported once.
void MatchAuditor::ExpectNoOpenGiveUp() {
  if (m_giveUpOpen < 0) return;
  Fail("seat " + std::to_string(m_giveUpOpen) + " gave up without its finish");
  m_giveUpOpen = -1;
}

int MatchAuditor::ExpectedRank(int seat) const {
  const Seat& s = m_seats[static_cast<std::size_t>(seat)];
  int dead = 0;
  for (const Marker& m : s.markers) dead += m.dead ? 1 : 0;
  // A seat whose four markers died takes the last badge of the board: 4, or the player count on five
  // and six seats.
  if (dead == 4) return std::max(4, m_playerCount);
  return RankByScore(seat);
}

// Resets what belongs to one match, die weights included, since each Seat is rebuilt. Totals,
// findings and the settings about expected choices carry on from match to match.
void MatchAuditor::OnMatchStart(GameType type, int playerCount, int areaCount, std::span<const SeatInfo> seats) {
  ExpectNoOpenGiveUp();
  if (m_inMatch) Fail("a match started before the previous one ended");
  ++m_matches;
  ++m_matchNumber;
  m_inMatch = true;
  m_board = &Board::ForAreaCount(areaCount);
  if (m_board->areaCount() != areaCount) Fail("unknown board of " + std::to_string(areaCount) + " areas");
  const int wantAreas = playerCount >= 6 ? 6 : (playerCount == 5 ? 5 : 4);
  if (areaCount != wantAreas) Fail("board does not fit the player count");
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
  m_rollOpen = m_moveOpen = m_turnFresh = false;
  m_sixes = 0;
  // Each goal is worth one less than the goal before it, whoever scores, so one counter serves all
  // seats.
  m_goalCounter = IngameVariables::FirstGoalScore;
  m_finished = 0;
  m_rollsThisMatch = 0;
  m_extraReported = m_capturedThisMove = m_goalThisMove = false;
  m_giveUpOpen = -1;
  m_gaveUp = 0;
  m_timedOut = false;
}

// Must run while the step's state still stands: OnTurn resets the flags and OnMatchEnd clears
// m_turn only afterwards. Without a valid turn, as at the first turn of a match, there is no step
// to judge.
void MatchAuditor::CloseStep(int nextSeat, bool endOfMatch) {
  if (!ValidSeat(m_turn)) return;
  const Seat& turn = m_seats[static_cast<std::size_t>(m_turn)];
  // A seat that gave up on turn left its throw behind (and a give-up never comes inside a move).
  if (m_rollOpen && m_sixes >= 3) {
    Fail("the third six of the turn was not forfeited");
  } else if (m_rollOpen && AnyMove(Options(m_turn))) {
    Fail("the turn passed after a " + std::to_string(m_die) + " although a marker could move");
  }
  if (m_moveOpen) {
    // OnMove notices the goal cell, but the marker's goal flag is set by OnGoal, so an unset flag
    // here means that event never came.
    if (m_goalThisMove && !turn.markers[static_cast<std::size_t>(m_lastMover.marker - 1)].goal) {
      Fail("a move into the goal without its goal event");
    }
    // A capture earns the roll in any case, a goal or a six only while the seat has not finished.
    // A six that moved nothing earns none, as m_moveOpen is then false.
    const bool due = m_capturedThisMove || (m_goalThisMove && !turn.finished) || (m_die == kSix && !turn.finished);
    if (due != m_extraReported) Fail(due ? "an extra roll was due but not given" : "an extra roll was given but not due");
  }
  for (std::size_t i = 0; i < m_seats.size(); ++i) {
    const Seat& s = m_seats[i];
    if (!s.info.empty && !s.finished && Playable(s) == 0) {
      Fail("seat " + std::to_string(i) + " has no marker left to play but was not ranked");
    }
  }
  // Where the turn goes next, by the auditor's own count.
  // A match against the computer is over as soon as the user has finished, whoever is on turn.
  const bool userDone = m_type == GameType::AI && ValidSeat(m_signedInSeat) &&
                        m_seats[static_cast<std::size_t>(m_signedInSeat)].finished;
  // Uses the extra roll as reported, not as due, so a wrong extra roll is one finding and not also
  // a wrong next seat.
  const int expected = m_extraReported && !userDone ? m_turn : ExpectedNextSeat(m_turn);
  const bool endDue = userDone || expected < 0;
  if (endOfMatch) {
    if (!endDue) {
      Fail("match ended with " + std::to_string(m_finished) + " of " + std::to_string(m_playerCount) +
           " players finished");
    }
    return;
  }
  if (endDue) {
    Fail(userDone ? "the match went on after the user finished" : "the turn went on although the match is over");
  } else if (nextSeat != expected) {
    Fail("the turn went to seat " + std::to_string(nextSeat) + ", expected seat " + std::to_string(expected));
  }
}

void MatchAuditor::OnTurn(int seat) {
  ExpectNoOpenGiveUp();
  if (!ValidSeat(seat)) return Fail("turn to unknown seat " + std::to_string(seat));
  const Seat& s = m_seats[static_cast<std::size_t>(seat)];
  if (s.info.empty) Fail("turn to empty seat " + std::to_string(seat));
  if (s.finished) Fail("turn to finished seat " + std::to_string(seat));
  for (const Seat& other : m_seats) {
    for (const Marker& m : other.markers) {
      if (m.walkingHome) Fail("turn changed while a captured marker walks home");
    }
  }
  // Must be read before the flags are reset below: the count of sixes runs on only when the same
  // seat continues by an extra roll.
  const bool again = seat == m_turn && m_extraReported;
  if (m_turn >= 0) CloseStep(seat, false);
  if (!again) m_sixes = 0;
  m_turn = seat;
  m_rollOpen = m_moveOpen = false;
  m_extraReported = m_capturedThisMove = m_goalThisMove = false;
  // Each throw needs its own turn event, an extra one too; OnRoll uses this flag up.
  m_turnFresh = true;
  m_timedOut = false;
}

void MatchAuditor::OnRoll(int seat, int value, int weight, bool allHome) {
  ExpectNoOpenGiveUp();
  ++m_rolls;
  ++m_rollsThisMatch;
  if (seat != m_turn) Fail("seat " + std::to_string(seat) + " rolled out of turn");
  if (!m_turnFresh) Fail("seat " + std::to_string(seat) + " rolled without a turn event before it");
  m_turnFresh = false;
  m_timedOut = false;
  if (value < 1 || value > 6) Fail("die value " + std::to_string(value));
  if (!ValidSeat(seat)) return;
  Seat& s = m_seats[static_cast<std::size_t>(seat)];
  if (s.finished) Fail("seat " + std::to_string(seat) + (s.gaveUp ? " rolled after giving up" : " rolled after it finished"));
  bool home = true;
  // Captured markers have no cell either, so they count as at home: three dead and one waiting
  // still make an all-home throw. A marker in the goal does not.
  for (const Marker& m : s.markers) home &= m.cell == kNoCell && !m.goal;
  if (home != allHome) Fail("all-home flag does not match the markers");
  // The event carries the weight as it was for this throw; the auditor's count is raised further
  // down, after a non-six.
  if (weight != s.weight) Fail("die weight " + std::to_string(weight) + ", expected " + std::to_string(s.weight));
  if (home) {
    // All-home throws are tallied per weight because the chance of a six changes with it: by the
    // rule in dice_rules.h about 0.17 at weight 0 and 0.67 at weight 5. Weights above kMaxWeight
    // share the last slot, which keeps the index in range.
    const std::size_t w = static_cast<std::size_t>(std::clamp(weight, 0, kMaxWeight));
    ++m_allHomeThrows[w];
    if (value == kSix) ++m_allHomeSixes[w];
    else ++s.weight;
  } else if (value >= 1 && value <= 6) {
    ++m_freeFaces[static_cast<std::size_t>(value)];
  }
  if (value == kSix) ++m_sixes;
  m_die = value;
  m_rollOpen = true;
  m_moveOpen = false;
}

void MatchAuditor::OnForfeit(int seat) {
  ExpectNoOpenGiveUp();
  ++m_forfeits;
  if (seat != m_turn) Fail("forfeit by a seat not on turn");
  if (!m_rollOpen) Fail("a forfeit without a throw");
  if (m_sixes != 3) Fail("forfeit after " + std::to_string(m_sixes) + " sixes");
  m_rollOpen = false;
  m_moveOpen = false;
}

void MatchAuditor::OnMove(MarkerRef marker, CellRef from, CellRef to, MarkerRef captured) {
  ExpectNoOpenGiveUp();
  ++m_moves;
  if (!m_rollOpen) Fail("a move without a throw");
  m_rollOpen = false;
  m_capturedThisMove = m_goalThisMove = false;
  if (marker.seat != m_turn) Fail("a move by a seat not on turn");
  if (!ValidMarker(marker)) return Fail("unknown marker moved");
  if (m_sixes >= 3) Fail("a move after the third six");
  Seat& s = m_seats[static_cast<std::size_t>(marker.seat)];
  const int k = marker.marker - 1;
  Marker& m = s.markers[static_cast<std::size_t>(k)];
  if (m.dead) Fail("a dead marker moved");
  if (m.goal) Fail("a marker in the goal moved");

  // At home the copy holds no cell, while the event names the marker's own spawn cell, so that one
  // is looked up for the comparison.
  const CellId at = m.cell == kNoCell ? m_board->SpawnCell(s.info.area, k) : m.cell;
  if (RefOf(at) != from) Fail("move starts at " + Ref(from) + " but the marker stands on " + Ref(RefOf(at)));

  const auto options = Options(marker.seat);
  // Even a seat with free choice is held to the computer's pick once its time ran out. In play
  // that is not local, timed-out moves are the only ones compared.
  const bool freeChoice = m_freeChoice[static_cast<std::size_t>(marker.seat)] && !m_timedOut;
  if (m_expectComputerChoice && !freeChoice && (IngameVariables::IsLocalPlay(m_type) || m_timedOut)) {
    const int want = ComputerPick(options);
    if (want != k) Fail("marker " + std::to_string(marker.marker) + " moved, the computer would move " + std::to_string(want + 1));
  }
  m_timedOut = false;
  const CellId dest = Destination(m.cell, s.info.area, m_die);
  if (dest == kNoCell) {
    Fail("a move with no destination (past the goal, or out of home without a six) to " + Ref(to));
    return;
  }
  if (RefOf(dest) != to) Fail("move ends on " + Ref(to) + ", the die leads to " + Ref(RefOf(dest)));
  if (m.cell != kNoCell && Blocked(dest, marker.seat)) Fail("a marker stopped on a blocked cell " + Ref(to));

  // The capture: the one marker of another player on a capture cell.
  MarkerRef expected{};
  // Worked out before the moving marker is placed. Both refs keep their default value when nobody
  // is taken, so the comparison finds a capture left out as well as one made up.
  if (Contested(m_board->cell(dest).type)) {
    for (int i = 0; i < static_cast<int>(m_seats.size()) && expected.seat < 0; ++i) {
      if (i == marker.seat) continue;
      for (int j = 0; j < 4; ++j) {
        const Marker& v = m_seats[static_cast<std::size_t>(i)].markers[static_cast<std::size_t>(j)];
        if (v.cell == dest && !v.goal) {
          expected = {i, j + 1};
          break;
        }
      }
    }
  }
  if (expected != captured) {
    Fail("capture on " + Ref(to) + " reported " + Who(captured) + ", expected " + Who(expected));
  }
  // Follows the reported capture, so that the home event can be matched with it. The victim leaves
  // its cell at once but is dead only after OnHome, and counts as playable until then.
  if (ValidMarker(captured)) {
    ++m_captures;
    m_capturedThisMove = true;
    Marker& v = m_seats[static_cast<std::size_t>(captured.seat)].markers[static_cast<std::size_t>(captured.marker - 1)];
    v.walkingHome = true;
    v.cell = kNoCell;
  }
  // The copy takes the cell the die leads to, even if the event named another, so that one wrong
  // report does not upset later checks.
  m.cell = dest;
  m_lastMover = marker;
  m_goalThisMove = m_board->cell(dest).type == CellType::Goal;
  m_lastCaptured = captured;
  m_moveOpen = true;
}

// Has to arrive before the seat's finish, because Playable counts the marker until its goal flag
// is set here.
void MatchAuditor::OnGoal(MarkerRef marker, int goalScore) {
  ExpectNoOpenGiveUp();
  ++m_goals;
  if (!m_moveOpen || marker != m_lastMover || !m_goalThisMove) Fail("a goal event that follows no move into the goal");
  if (goalScore != m_goalCounter) {
    Fail("goal score " + std::to_string(goalScore) + ", the counter stands at " + std::to_string(m_goalCounter));
  }
  --m_goalCounter;
  if (!ValidMarker(marker)) return;
  Seat& s = m_seats[static_cast<std::size_t>(marker.seat)];
  s.markers[static_cast<std::size_t>(marker.marker - 1)].goal = true;
  s.score += goalScore;
}

void MatchAuditor::OnHome(MarkerRef marker) {
  ExpectNoOpenGiveUp();
  if (marker != m_lastCaptured || marker.seat < 0) return Fail("a marker came home that was not captured");
  if (!ValidMarker(marker)) return;
  Marker& m = m_seats[static_cast<std::size_t>(marker.seat)].markers[static_cast<std::size_t>(marker.marker - 1)];
  if (!m.walkingHome) Fail("home event for a marker not walking home");
  m.walkingHome = false;
  // A captured marker is out for the rest of the match. If it was its seat's last, the finish must
  // follow this event, since OnFinish wants no playable marker left.
  m.dead = true;
  m.cell = kNoCell;
  m_lastCaptured = {};
}

void MatchAuditor::OnExtraRoll(int seat, ExtraRollReason reason) {
  ExpectNoOpenGiveUp();
  if (seat != m_turn || !m_moveOpen) Fail("an extra roll that follows no move of the turn player");
  if (m_extraReported) Fail("two extra rolls for one move");
  m_extraReported = true;
  if (!ValidSeat(seat)) return;
  const bool finished = m_seats[static_cast<std::size_t>(seat)].finished;
  // One move gives at most one extra roll, and the reasons have an order: capture, then goal, then
  // six. A six that ends in the goal must therefore say Goal.
  switch (reason) {
    case ExtraRollReason::Capture:
      if (!m_capturedThisMove) Fail("capture extra roll without a capture");
      break;
    case ExtraRollReason::Goal:
      if (!m_goalThisMove || finished || m_capturedThisMove) Fail("goal extra roll without a goal, after finishing or for a capture");
      break;
    case ExtraRollReason::Six:
      if (m_die != kSix || finished || m_capturedThisMove || m_goalThisMove) Fail("six extra roll without a six, after finishing or for another reason");
      break;
  }
}

void MatchAuditor::OnFinish(int seat, int rank, int score) {
  // The finish of a seat that gave up comes right after the give-up and takes the give-up's rank.
  const bool leaving = m_giveUpOpen >= 0 && seat == m_giveUpOpen;
  if (m_giveUpOpen >= 0 && !leaving) {
    Fail("seat " + std::to_string(m_giveUpOpen) + " gave up, but seat " + std::to_string(seat) + " finished");
  }
  // Cleared before the early returns, so the first finish event settles the give-up, whether it
  // fits or not.
  m_giveUpOpen = -1;
  if (!ValidSeat(seat)) return Fail("unknown seat finished");
  Seat& s = m_seats[static_cast<std::size_t>(seat)];
  if (s.finished) Fail("seat " + std::to_string(seat) + " finished twice");
  if (Playable(s) != 0) Fail("seat " + std::to_string(seat) + " finished with markers left to play");
  if (score != s.score) Fail("finish score " + std::to_string(score) + ", goal scores add up to " + std::to_string(s.score));
  if (leaving) {
    if (rank != m_giveUpRank) {
      Fail("seat " + std::to_string(seat) + " ranked " + std::to_string(rank) + " after giving up, expected " +
           std::to_string(m_giveUpRank));
    }
  } else if (const int expected = ExpectedRank(seat); rank != expected) {
    Fail("seat " + std::to_string(seat) + " ranked " + std::to_string(rank) + ", scores give " + std::to_string(expected));
  }
  s.finished = true;
  s.rank = rank;
  ++m_finished;
}

void MatchAuditor::OnMatchEnd(std::span<const int> ranks, std::span<const int> scores, int rolls) {
  ExpectNoOpenGiveUp();
  ++m_matchesEnded;
  if (!m_inMatch) Fail("a match ended that never started");
  for (const Seat& x : m_seats) {
    for (const Marker& m : x.markers) {
      if (m.walkingHome) Fail("the match ended while a captured marker walks home");
    }
  }
  // Needs m_turn, so it runs before that is cleared below.
  CloseStep(-1, true);
  m_inMatch = false;
  m_turn = -1;
  if (rolls != m_rollsThisMatch) Fail("match end counts " + std::to_string(rolls) + " rolls, saw " + std::to_string(m_rollsThisMatch));
  if (ranks.size() != m_seats.size() || scores.size() != m_seats.size()) return Fail("match end lists the wrong number of seats");
  for (std::size_t i = 0; i < m_seats.size(); ++i) {
    const Seat& s = m_seats[i];
    if (scores[i] != s.score) Fail("final score of seat " + std::to_string(i) + " differs from its goal scores");
    if (s.info.empty) {
      if (ranks[i] != 0) Fail("an empty seat has a rank");
      continue;
    }
    // The final standings rank every seat by its final score, whatever its badge; seats that gave up
    // come after those that stayed.
    const int expected = FinalRank(static_cast<int>(i));
    // The badge and the final rank can differ: with two players, a seat that lost all four markers
    // finishes with badge 4, yet ranks 2 here when the other scored more.
    if (ranks[i] != expected) Fail("final rank of seat " + std::to_string(i) + " is " + std::to_string(ranks[i]) + ", expected " + std::to_string(expected));
    if (ranks[i] > m_playerCount) Fail("final rank " + std::to_string(ranks[i]) + " above the player count");
  }
}

void MatchAuditor::OnTimeOut(int seat) {
  ExpectNoOpenGiveUp();
  if (seat != m_turn) Fail("a time-out for seat " + std::to_string(seat) + ", which is not on turn");
  // Applies to the move that comes next. A new turn or throw clears it, so a time-out before the
  // throw does not bind the choice.
  m_timedOut = true;
}

void MatchAuditor::OnGiveUp(int seat) {
  ExpectNoOpenGiveUp();
  ++m_giveUps;
  if (!m_inMatch) return Fail("a give-up outside a match");
  if (!ValidSeat(seat)) return Fail("unknown seat " + std::to_string(seat) + " gave up");
  Seat& s = m_seats[static_cast<std::size_t>(seat)];
  if (s.info.empty || s.finished) return Fail("seat " + std::to_string(seat) + " gave up but is not playing");
  // A move is followed by its turn change before anything else can happen.
  if (m_moveOpen) Fail("seat " + std::to_string(seat) + " gave up before the turn changed after a move");
  // Its markers leave the board with it; those in the goal keep their scores.
  for (Marker& m : s.markers) {
    if (m.goal || m.dead) continue;
    m.cell = kNoCell;
    // Marked dead so that Playable gives 0 when the finish arrives, as OnFinish demands.
    m.dead = true;
  }
  s.gaveUp = true;
  // The first seat to leave ranks last, the next one above it, and so on.
  m_giveUpOpen = seat;
  // With four players the first to leave gets 4 - 0 = 4 and the second 4 - 1 = 3.
  m_giveUpRank = m_playerCount - m_gaveUp;
  ++m_gaveUp;
  // Voiding the throw keeps CloseStep from reporting it as unplayed, and a further roll then needs
  // a new turn event. When a seat leaves out of turn, the throw of the seat on turn stays open.
  if (seat == m_turn) {
    // Whatever it had thrown is void; the next event passes the turn or ends the match.
    m_rollOpen = false;
    m_turnFresh = false;
  }
}

}  // namespace rules
