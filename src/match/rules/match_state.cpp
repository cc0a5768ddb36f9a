/*
 * Runs one match as a state machine: an action is checked against the phase and the seat on turn,
 * a throw resolves into a forfeit, a pass, an immediate move or a wait for a choice, and a move
 * settles goal, capture, extra roll and finish before the turn passes. Two occupancy tables, per
 * cell and per cell and seat, are kept in step with the markers' path steps, so counting foreign
 * markers on a cell takes one subtraction. Start has to run before an action is accepted. PlayOut
 * drives the same steps without the checks, so both ways of playing share the same rules and event
 * order.
 */
#include "match/rules/match_state.h"

#include <type_traits>

#include "match/rules/dice_rules.h"
#include "match/rules/turn_rules.h"

// The steps of a throw are small functions for reading; inlined, the playout's loop over them runs as
// fast as one hand-fused function.
#if defined(__GNUC__)
#define LUDO_RULES_INLINE [[gnu::always_inline]] inline
#else
#define LUDO_RULES_INLINE inline
#endif

namespace rules {

const char* ToString(Verdict verdict) {
  switch (verdict) {
    case Verdict::Ok: return "ok";
    case Verdict::NotStarted: return "the match has not started";
    case Verdict::MatchOver: return "the match is over";
    case Verdict::UnknownSeat: return "no such seat";
    case Verdict::NotOnTurn: return "not this seat's turn";
    case Verdict::MustChoose: return "a marker must be chosen first";
    case Verdict::MustRoll: return "the die must be rolled first";
    case Verdict::BadDieValue: return "not a face of the die";
    case Verdict::NoSuchMarker: return "no such marker";
    case Verdict::CannotMove: return "that marker cannot move";
    case Verdict::SeatOut: return "the seat is not playing";
  }
  // Reached only by a value outside the enumeration; with no default label above, a compiler can
  // warn when a new verdict has no text.
  return "?";
}

// With a const Self the `if constexpr` branches are discarded at compile time, so Legal runs the
// same checks but cannot change the match. Every return of a refusal must stay ahead of the first
// change or event, or a refused action would leave traces.
template <class Self>
Verdict Match::Process(Self& self, const Action& action, MatchEventSink* sink) {
  constexpr bool kApply = !std::is_const_v<Self>;
  if (self.m_phase == Phase::NotStarted) return Verdict::NotStarted;
  if (self.m_phase == Phase::Over) return Verdict::MatchOver;
  // Handled before the turn check because a seat may give up while another one is on turn.
  if (action.kind == ActionKind::GiveUp) {
    if (action.seat < 0 || action.seat >= self.m_seatCount) return Verdict::UnknownSeat;
    const Seat& s = self.SeatAt(action.seat);
    if (s.empty || s.playEnd) return Verdict::SeatOut;
    if constexpr (kApply) self.GiveUpSeat(action.seat, sink);
    return Verdict::Ok;
  }
  // While the phase is Roll or Choose, m_turn is a valid seat, so a seat equal to it needs no
  // range check of its own.
  if (action.seat != self.m_turn) {
    return action.seat < 0 || action.seat >= self.m_seatCount ? Verdict::UnknownSeat : Verdict::NotOnTurn;
  }
  const bool rolling = self.m_phase == Phase::Roll;
  switch (action.kind) {
    case ActionKind::Roll:
      if (!rolling) return Verdict::MustChoose;
      if (action.value < 1 || action.value > IngameVariables::DiceMaxValue) return Verdict::BadDieValue;
      if constexpr (kApply) self.Throw(action.value, sink);
      return Verdict::Ok;
    case ActionKind::Choose: {
      if (rolling) return Verdict::MustRoll;
      if (action.marker < 0 || action.marker > 3) return Verdict::NoSuchMarker;
      const MarkerOption& o = self.m_moves.options[static_cast<std::size_t>(action.marker)];
      // Having a destination is not enough: the marker must also be able to start or be allowed to
      // stop there. MoveMarker repeats none of these tests.
      if (!o.playable || o.destination == kNoCell || !(o.startable || o.stop.allowed)) return Verdict::CannotMove;
      if constexpr (kApply) self.MoveMarker(action.marker, sink);
      return Verdict::Ok;
    }
    case ActionKind::TimeOut:
      // The value counts only while the seat must roll; while it must choose, any value is
      // accepted and ignored.
      if (rolling && (action.value < 1 || action.value > IngameVariables::DiceMaxValue)) return Verdict::BadDieValue;
      if constexpr (kApply) {
        if (sink) sink->OnTimeOut(action.seat);
        if (rolling) {
          self.Throw(action.value, sink);
        } else {
          self.MoveMarker(self.ComputerChoice(), sink);
        }
      }
      return Verdict::Ok;
    // Give-up has already returned above; the label only keeps the switch complete.
    case ActionKind::GiveUp:
      break;
  }
  return Verdict::Ok;
}

Verdict Match::Legal(const Action& action) const { return Process(*this, action, nullptr); }

Verdict Match::Apply(const Action& action, MatchEventSink* sink) { return Process(*this, action, sink); }

void Match::Start(const MatchSetup& setup, MatchEventSink* sink, const StartPosition* start) {
  m_type = setup.type;
  m_playerCount = setup.playerCount;
  m_signedInSeat = setup.signedInSeat;
  m_plan = setup.seats;
  m_seatCount = setup.seats.count;
  m_turn = -1;
  m_die = 0;
  m_sixes = 0;
  m_rolls = 0;
  m_endedForUser = false;
  m_moves = {};
  m_phase = Phase::Roll;
  // Runs over all kMaxSeats, not just the seats in use, so nothing of an earlier match with more
  // seats survives a restart.
  for (int i = 0; i < kMaxSeats; ++i) {
    Seat& s = m_seats[static_cast<std::size_t>(i)];
    s = Seat{};
    if (i >= m_seatCount) continue;
    s.empty = setup.seats.seats[static_cast<std::size_t>(i)].empty;
    s.area = i + 1;
    // The seat keeps a bare pointer to the board's path, so the board must outlive the match.
    s.path = m_board->HasArea(s.area) ? m_board->Path(s.area).data() : nullptr;
    if (!s.path) s.empty = true;  // a seat beyond the board's areas cannot play
  }
  // Needs the empty flags and paths set just above, and it settles who has already finished, which
  // the choice of the first turn below relies on.
  PlacePosition(start ? *start : StartPosition{});

  if (sink) {
    std::array<SeatInfo, kMaxSeats> infos{};
    for (int i = 0; i < m_seatCount; ++i) {
      const SeatSetup& s = m_plan.seats[static_cast<std::size_t>(i)];
      infos[static_cast<std::size_t>(i)] = {i, s.userId, i + 1, s.colorIndex, s.isAI, s.empty};
    }
    sink->OnMatchStart(m_type, m_playerCount, m_board->areaCount(),
                       std::span<const SeatInfo>(infos.data(), static_cast<std::size_t>(m_seatCount)));
  }

  int first = start && start->firstTurn >= 0 && start->firstTurn < m_seatCount ? start->firstTurn : -1;
  // A requested first seat that is empty or already finished falls back to the normal search.
  if (first >= 0 && (SeatAt(first).empty || SeatAt(first).playEnd)) first = -1;
  if (first < 0) first = NextSeat(-1);
  m_turn = first;
  if (m_turn < 0 || UserFinished()) {
    // Read before End, which sets m_turn to -1. The flag stays false when the match ends because
    // no seat can play at all.
    m_endedForUser = m_turn >= 0;
    End(sink);
    return;
  }
  if (sink) sink->OnTurn(m_turn);
  if (start && start->pendingDie >= 1 && start->pendingDie <= IngameVariables::DiceMaxValue) {
    // The seat on turn has already thrown: it goes on from that face.
    m_die = start->pendingDie;
    // Unlike Throw, this path adds nothing to the sixes, the roll count or the die weight and
    // sends no roll event. A pending six must therefore already be included in `sixes`.
    m_sixes = start->sixes;
    ResolveThrow(sink);
  } else if (start) {
    m_sixes = start->sixes;
  }
}

void Match::Reposition(const StartPosition& position) {
  const int turn = m_turn;
  const Phase phase = m_phase;
  PlacePosition(position);
  m_turn = turn;
  m_phase = phase;
  // The stored options were worked out for the old positions, so they are generated again for the
  // same die.
  if (m_phase == Phase::Choose) {
    const Seat& s = SeatAt(m_turn);
    m_moves = GenerateMoves(*m_board, s.path, s.markers, m_die, [&](CellId c) { return Others(c, m_turn); });
  }
}

// Rebuilds everything derived from the markers (occupancy, out, goal and dead counts, scores) from
// the given position, bringing contradictory marker data into one form on the way.
void Match::PlacePosition(const StartPosition& position) {
  m_total.fill(0);
  m_occ.fill(0);
  m_finished = 0;
  m_goalCounter = position.goalCounter;
  // The goal is the path index equal to pathLength(); steps 0 up to the one before it are on the
  // board, and -1 is home.
  const int goalStep = m_board->pathLength();
  for (int i = 0; i < m_seatCount; ++i) {
    Seat& s = m_seats[static_cast<std::size_t>(i)];
    s.playEnd = s.gaveUp = false;
    s.weight = s.goalCount = s.dieCount = s.score = s.rank = s.outCount = 0;
    s.markers = {};
    if (s.empty) continue;
    const StartPosition::SeatPosition& p = position.seats[static_cast<std::size_t>(i)];
    s.markers = p.markers;
    s.weight = p.diceWeight;
    for (int k = 0; k < 4; ++k) {
      MarkerPos& m = s.markers[static_cast<std::size_t>(k)];
      if (m.step >= goalStep) {
        m.step = static_cast<std::int16_t>(goalStep);
        m.goal = true;
      }
      if (m.goal) m.step = static_cast<std::int16_t>(goalStep);
      if (m.dead) m.step = -1;
      // Markers in the goal count as out too, so a seat with one there does not get the weighted
      // die.
      if (m.step >= 0) ++s.outCount;
      if (m.goal) {
        ++s.goalCount;
        s.score += p.goalScore[static_cast<std::size_t>(k)];
      } else if (m.dead) {
        ++s.dieCount;
      } else if (m.step >= 0) {
        // Goal markers are left out of the occupancy tables, so they can neither block nor be
        // captured.
        Occupy(s.path[m.step], i, +1);
      }
    }
    if (p.rank > 0) {
      s.rank = p.rank;
      s.playEnd = true;
      ++m_finished;
    }
  }
  // A seat without a marker left to play has finished (ranked from the scores as they stand).
  for (int i = 0; i < m_seatCount; ++i) {
    // A second pass, because Finish ranks a seat against the scores of all seats, which are
    // complete only after the loop above.
    const Seat& s = m_seats[static_cast<std::size_t>(i)];
    if (!s.empty && !s.playEnd && PlayableCount(s) == 0) Finish(i, nullptr);
  }
}

CellId Match::MarkerCell(int seat, int marker) const {
  const Seat& s = SeatAt(seat);
  const MarkerPos& m = s.markers[static_cast<std::size_t>(marker)];
  if (m.step < 0 || !s.path) return m_board->SpawnCell(s.area, marker);
  return s.path[m.step];
}

int Match::PlayableCount(const Seat& s) const {
  int n = 0;
  // A marker waiting at home still counts as playable; only dead and goal markers do not.
  for (const MarkerPos& m : s.markers) n += (!m.dead && !m.goal) ? 1 : 0;
  return n;
}

// Passing -1 as `current` asks for the first seat that can play; a negative result means that
// nobody can.
LUDO_RULES_INLINE int Match::NextSeat(int current) const {
  std::array<TurnSeat, kMaxSeats> seats{};
  for (int i = 0; i < m_seatCount; ++i) {
    seats[static_cast<std::size_t>(i)] = {m_seats[static_cast<std::size_t>(i)].empty,
                                          m_seats[static_cast<std::size_t>(i)].playEnd};
  }
  return NextTurnSeat(std::span<const TurnSeat>(seats.data(), static_cast<std::size_t>(m_seatCount)), current,
                      m_finished, m_playerCount);
}

void Match::Finish(int seat, MatchEventSink* sink) {
  std::array<int, kMaxSeats> scores{};
  for (int i = 0; i < m_seatCount; ++i) scores[static_cast<std::size_t>(i)] = m_seats[static_cast<std::size_t>(i)].score;
  Seat& s = m_seats[static_cast<std::size_t>(seat)];
  // The rank is fixed from the scores at this moment and is not revised when others score later;
  // FinalRanks works out the standings separately.
  s.rank = RankOnFinish(std::span<const int>(scores.data(), static_cast<std::size_t>(m_seatCount)), seat, s.dieCount,
                        m_playerCount);
  s.playEnd = true;
  ++m_finished;
  if (sink) sink->OnFinish(seat, s.rank, s.score);
}

LUDO_RULES_INLINE void Match::PassTurn(int next, MatchEventSink* sink) {
  // A match against the computer ends as soon as the user has finished, whoever's turn it is.
  if (UserFinished()) {
    m_endedForUser = true;
    End(sink);
    return;
  }
  // After an extra roll `next` is the same seat, which gets a new turn event while its count of
  // sixes carries on.
  m_turn = next;
  if (m_turn < 0) {
    End(sink);
    return;
  }
  m_phase = Phase::Roll;
  if (sink) sink->OnTurn(m_turn);
}

void Match::End(MatchEventSink* sink) {
  m_phase = Phase::Over;
  m_turn = -1;
  if (!sink) return;
  std::array<int, kMaxSeats> ranks{};
  std::array<int, kMaxSeats> scores{};
  const std::size_t n = static_cast<std::size_t>(m_seatCount);
  FinalRanks(std::span<int>(ranks.data(), n));
  for (std::size_t i = 0; i < n; ++i) scores[i] = m_seats[i].score;
  sink->OnMatchEnd(std::span<const int>(ranks.data(), n), std::span<const int>(scores.data(), n), m_rolls);
}

void Match::FinalRanks(std::span<int> out) const {
  // Every seat by its final score; seats that gave up after every seat that did not.
  const std::size_t n = static_cast<std::size_t>(m_seatCount);
  int staying = 0;
  for (std::size_t i = 0; i < n; ++i) staying += !m_seats[i].empty && !m_seats[i].gaveUp ? 1 : 0;
  for (std::size_t i = 0; i < n && i < out.size(); ++i) {
    const Seat& s = m_seats[i];
    if (s.empty) {
      out[i] = 0;
      continue;
    }
    // Ties share a rank and the next number is skipped. With staying scores 10, 7 and 7 the ranks
    // are 1, 2 and 2; a single seat that gave up starts at 1 + 3 = 4, even with a score of 12.
    int rank = 1 + (s.gaveUp ? staying : 0);
    for (std::size_t j = 0; j < n; ++j) {
      const Seat& o = m_seats[j];
      if (j != i && !o.empty && o.gaveUp == s.gaveUp && o.score > s.score) ++rank;
    }
    out[i] = rank;
  }
}

LUDO_RULES_INLINE void Match::Throw(int value, MatchEventSink* sink) {
  Seat& s = m_seats[static_cast<std::size_t>(m_turn)];
  const bool allHome = AllHome(m_turn);
  const int weight = s.weight;
  // Each throw below the top face made with all markers home raises the weight for later throws.
  // The event gets the old weight, saved above, because that is what this throw was made with.
  if (allHome && value != IngameVariables::DiceMaxValue) ++s.weight;
  ++m_rolls;
  if (value == IngameVariables::DiceMaxValue) ++m_sixes;
  m_die = value;
  if (sink) sink->OnRoll(m_turn, value, weight, allHome);
  ResolveThrow(sink);
}

LUDO_RULES_INLINE void Match::ResolveThrow(MatchEventSink* sink) {
  const int me = m_turn;
  // Tested before any moves are generated, so the forfeiting six moves nothing.
  if (ForfeitsTurn(m_sixes)) {
    if (sink) sink->OnForfeit(me);
    m_sixes = 0;
    PassTurn(NextSeat(me), sink);
    return;
  }
  const Seat& s = SeatAt(me);
  // Kept local and stored in m_moves only when the seat has to choose; an immediate move needs
  // just the marker and m_die.
  const MoveList moves = GenerateMoves(*m_board, s.path, s.markers, m_die, [&](CellId c) { return Others(c, me); });
  const CheckResult check = CheckMoves(m_die, moves.movableCount, moves.lastMovable, moves.firstStartable);
  switch (check.decision) {
    case MoveDecision::NoMove:
      m_sixes = 0;
      PassTurn(NextSeat(me), sink);
      return;
    case MoveDecision::MoveAtOnce:
      MoveMarker(check.marker, sink);
      return;
    case MoveDecision::Choose:
      m_moves = moves;
      m_phase = Phase::Choose;
      return;
  }
}

// Trusts that `chosen` is a legal move for m_die. The order inside matters: board state first,
// then the move and goal events, the mover's finish, the extra roll, the captured marker's
// arrival, and the turn last.
LUDO_RULES_INLINE void Match::MoveMarker(int chosen, MatchEventSink* sink) {
  const int me = m_turn;
  const Board& board = *m_board;
  const CellInfo* cells = board.cells().data();
  const int goalStep = board.pathLength();
  Seat& s = m_seats[static_cast<std::size_t>(me)];
  const std::size_t ck = static_cast<std::size_t>(chosen);
  MarkerPos& mover = s.markers[ck];
  const int fromStep = mover.step;
  const CellId fromCell = fromStep < 0 ? board.SpawnCell(s.area, chosen) : s.path[fromStep];
  // A marker leaving home lands on step 0 whatever the face; one on step 10 with a die of 4 goes
  // to step 14.
  const int toStep = fromStep < 0 ? 0 : fromStep + m_die;
  const CellId toCell = s.path[toStep];
  if (fromStep >= 0) {
    // Home spots are not tracked in the occupancy tables, so only a marker already on the path is
    // taken off its old cell.
    Occupy(fromCell, me, -1);
  } else {
    ++s.outCount;
  }
  mover.step = static_cast<std::int16_t>(toStep);

  MarkerRef captured{};
  bool goalIn = false;
  int goalScore = 0;
  if (toStep == goalStep) {
    goalIn = true;
    mover.goal = true;
    // Earlier goals are worth more: if the counter stands at 10, this marker takes 10 and the next
    // one in, of any seat, takes 9.
    goalScore = m_goalCounter--;
    s.score += goalScore;
  } else {
    if (IsCaptureCell(cells[toCell].type) && Others(toCell, me) > 0) {
      // At most one marker is captured per move: this loop stops once a victim is recorded, and
      // the inner one breaks at the first match.
      for (int o = 0; o < m_seatCount && captured.seat < 0; ++o) {
        if (o == me) continue;
        if (m_occ[static_cast<std::size_t>(toCell) * kMaxSeats + static_cast<std::size_t>(o)] == 0) continue;
        Seat& victim = m_seats[static_cast<std::size_t>(o)];
        for (int j = 0; j < 4; ++j) {
          MarkerPos& v = victim.markers[static_cast<std::size_t>(j)];
          // Compared by cell, not by step, because each seat reaches the same cell at a different
          // point of its own path.
          if (v.step >= 0 && !v.goal && victim.path[v.step] == toCell) {
            v.step = -1;
            v.dead = true;
            --victim.outCount;
            Occupy(toCell, o, -1);
            captured = {o, j + 1};
            break;
          }
        }
      }
    }
    Occupy(toCell, me, +1);
  }

  if (sink) {
    sink->OnMove({me, chosen + 1}, RefOf(fromCell), RefOf(toCell), captured);
    if (goalIn) sink->OnGoal({me, chosen + 1}, goalScore);
  }

  // The mover's move ended.
  if (goalIn) {
    ++s.goalCount;
    // Must come before the extra-roll decision, which takes playEnd into account.
    if (PlayableCount(s) == 0) Finish(me, sink);
  }
  const bool capturedOne = captured.seat >= 0;
  int next;
  if (const auto extra = ExtraRollFor(capturedOne, goalIn, m_die == IngameVariables::DiceMaxValue, s.playEnd)) {
    if (sink) sink->OnExtraRoll(me, *extra);
    next = me;
  } else {
    // Reset only when the turn leaves the seat; with an extra roll the count stays, which is how a
    // run of sixes reaches the forfeit.
    m_sixes = 0;
    next = NextSeat(me);
  }

  // The captured marker walked home and is dead.
  if (capturedOne) {
    Seat& victim = m_seats[static_cast<std::size_t>(captured.seat)];
    if (sink) sink->OnHome(captured);
    // Raised before Finish, which passes the dead count on to the ranking.
    ++victim.dieCount;
    if (PlayableCount(victim) == 0) Finish(captured.seat, sink);
  }

  PassTurn(next, sink);
}

void Match::GiveUpSeat(int seat, MatchEventSink* sink) {
  // The seat leaves: its markers on the board leave with it, and it ranks below every seat that has
  // not given up.
  Seat& s = m_seats[static_cast<std::size_t>(seat)];
  for (int k = 0; k < 4; ++k) {
    MarkerPos& m = s.markers[static_cast<std::size_t>(k)];
    // Markers in the goal stay there and keep their score; only those still in play are taken out.
    if (m.goal || m.dead) continue;
    if (m.step >= 0) {
      Occupy(s.path[m.step], seat, -1);
      --s.outCount;
    }
    m.step = -1;
    m.dead = true;
    ++s.dieCount;
  }
  int gaveUpBefore = 0;
  for (int i = 0; i < m_seatCount; ++i) gaveUpBefore += m_seats[static_cast<std::size_t>(i)].gaveUp ? 1 : 0;
  s.gaveUp = true;
  s.playEnd = true;
  // Ranks are handed out from the bottom: among 4 players the first to give up gets 4, the second
  // 3. The count above is taken before this seat's own flag is set.
  s.rank = m_playerCount - gaveUpBefore;
  ++m_finished;
  if (seat != m_turn && m_phase == Phase::Choose) {
    // The seat on turn chooses on the board as it now stands: the markers that left block nothing.
    const Seat& t = SeatAt(m_turn);
    m_moves = GenerateMoves(*m_board, t.path, t.markers, m_die, [&](CellId c) { return Others(c, m_turn); });
  }
  if (sink) {
    sink->OnGiveUp(seat);
    sink->OnFinish(seat, s.rank, s.score);
  }
  if (seat == m_turn) {
    m_sixes = 0;
    m_turn = seat;
    PassTurn(NextSeat(seat), sink);
  }
}

void Match::PlayOut(MatchRandom& random, std::span<const int> script, int maxRolls, MatchEventSink* sink) {
  // Every action taken here is legal by construction (a face of 1 to 6 for the seat on turn while it
  // must roll, the computer's choice while it must choose), so the steps of Apply run directly.
  std::size_t scripted = 0;
  while (m_phase == Phase::Roll || m_phase == Phase::Choose) {
    if (m_phase == Phase::Choose) {
      MoveMarker(ComputerChoice(), sink);
      continue;
    }
    // Checked only when a throw is due, so a last throw that led to a choice still gets its move.
    if (m_rolls >= maxRolls) break;
    const int seat = m_turn;
    const int die = scripted < script.size() ? script[scripted++] : DrawDie(random, AllHome(seat), SeatWeight(seat));
    // Stops with the match still waiting for a roll, not over, and the bad face is not counted as
    // a throw.
    if (die < 1 || die > IngameVariables::DiceMaxValue) break;  // a scripted face the die does not have
    Throw(die, sink);
  }
}

}  // namespace rules
