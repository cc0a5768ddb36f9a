#include "match/rules/playout.h"

#include "match/rules/dice_rules.h"
#include "match/rules/turn_rules.h"

namespace rules {

void Playout::Reset(const PlayoutConfig& config) {
  m_random.Seed(config.seed);
  m_type = config.type;
  m_playerCount = config.playerCount;
  m_signedInSeat = config.signedInSeat;
  m_seatCount = config.seats.count;
  m_turn = -1;
  m_finished = 0;
  m_goalCounter = config.start ? config.start->goalCounter : IngameVariables::FirstGoalScore;
  m_script = config.scriptedDice;
  m_scriptPos = 0;
  m_ended = false;
  m_endedForUser = false;
  m_total.fill(0);
  m_occ.fill(0);
  for (int i = 0; i < kMaxSeats; ++i) {
    Seat& s = m_seats[static_cast<std::size_t>(i)];
    s = Seat{};
    if (i >= m_seatCount) continue;
    s.empty = config.seats.seats[static_cast<std::size_t>(i)].empty;
    s.area = i + 1;
    s.path = m_board->HasArea(s.area) ? m_board->Path(s.area).data() : nullptr;
    if (!s.path) s.empty = true;  // a seat beyond the board's areas cannot play
    if (!config.start || s.empty) continue;
    const PlayoutPosition::SeatPosition& p = config.start->seats[static_cast<std::size_t>(i)];
    s.markers = p.markers;
    s.weight = p.diceWeight;
    for (int k = 0; k < 4; ++k) {
      MarkerPos& m = s.markers[static_cast<std::size_t>(k)];
      if (m.step >= m_board->pathLength()) {
        m.step = static_cast<std::int16_t>(m_board->pathLength());
        m.goal = true;
      }
      if (m.dead) m.step = -1;
      if (m.goal) {
        ++s.goalCount;
        s.score += p.goalScore[static_cast<std::size_t>(k)];
      } else if (m.dead) {
        ++s.dieCount;
      } else if (m.step >= 0) {
        Occupy(s.path[m.step], i, +1);
      }
    }
  }
}

int Playout::PlayableCount(const Seat& s) const {
  int n = 0;
  for (const MarkerPos& m : s.markers) n += (!m.dead && !m.goal) ? 1 : 0;
  return n;
}

CellRef Playout::RefOf(CellId cell) const {
  const CellInfo& c = m_board->cell(cell);
  return {c.area, c.index};
}

void Playout::Finish(int seat, MatchEventSink* sink) {
  std::array<int, kMaxSeats> scores{};
  for (int i = 0; i < m_seatCount; ++i) scores[static_cast<std::size_t>(i)] = m_seats[static_cast<std::size_t>(i)].score;
  Seat& s = m_seats[static_cast<std::size_t>(seat)];
  s.rank = RankOnFinish(std::span<const int>(scores.data(), static_cast<std::size_t>(m_seatCount)), seat, s.dieCount);
  s.playEnd = true;
  ++m_finished;
  if (sink) sink->OnFinish(seat, s.rank, s.score);
}

bool Playout::ChangeTurn(int next, MatchEventSink* sink) {
  // A match against the computer ends for the user once the user's finished turn ends.
  if (m_type == GameType::AI && m_turn >= 0 && m_turn == m_signedInSeat &&
      m_seats[static_cast<std::size_t>(m_turn)].playEnd) {
    m_ended = true;
    m_endedForUser = true;
    return false;
  }
  m_turn = next;
  if (m_turn < 0) {
    m_ended = true;
    return false;
  }
  if (sink) sink->OnTurn(m_turn);
  return true;
}

PlayoutResult Playout::Run(const PlayoutConfig& config, MatchEventSink* sink) {
  Reset(config);
  const Board& board = *m_board;
  const CellInfo* cells = board.cells().data();
  const int goalStep = board.pathLength();

  if (sink) {
    std::array<SeatInfo, kMaxSeats> infos{};
    for (int i = 0; i < m_seatCount; ++i) {
      const SeatSetup& s = config.seats.seats[static_cast<std::size_t>(i)];
      infos[static_cast<std::size_t>(i)] = {i, s.userId, i + 1, s.colorIndex, s.isAI, s.empty};
    }
    sink->OnMatchStart(m_type, m_playerCount, board.areaCount(),
                       std::span<const SeatInfo>(infos.data(), static_cast<std::size_t>(m_seatCount)));
  }

  std::array<TurnSeat, kMaxSeats> turnSeats{};
  auto nextSeat = [&](int current) {
    for (int i = 0; i < m_seatCount; ++i) {
      turnSeats[static_cast<std::size_t>(i)] = {m_seats[static_cast<std::size_t>(i)].empty,
                                                m_seats[static_cast<std::size_t>(i)].playEnd};
    }
    return NextTurnSeat(std::span<const TurnSeat>(turnSeats.data(), static_cast<std::size_t>(m_seatCount)),
                        current, m_finished, m_playerCount);
  };

  int rolls = 0;
  int sixes = 0;  // sixes in the current turn, extra rolls included
  const int first = config.start && config.start->firstTurn >= 0 ? config.start->firstTurn : nextSeat(-1);
  ChangeTurn(first, sink);

  while (!m_ended) {
    if (rolls >= config.maxRolls) break;
    const int me = m_turn;
    Seat& s = m_seats[static_cast<std::size_t>(me)];

    // The throw.
    bool allHome = true;
    for (const MarkerPos& m : s.markers) allHome &= m.step < 0 && !m.goal;
    const int weight = s.weight;
    int die;
    if (m_scriptPos < m_script.size()) {
      die = m_script[m_scriptPos++];
      if (allHome && die != IngameVariables::DiceMaxValue) ++s.weight;
    } else {
      die = RollDie(m_random, allHome, s.weight);
    }
    ++rolls;
    if (die == IngameVariables::DiceMaxValue) ++sixes;
    if (sink) sink->OnRoll(me, die, weight, allHome);

    if (ForfeitsTurn(sixes)) {
      if (sink) sink->OnForfeit(me);
      sixes = 0;
      ChangeTurn(nextSeat(me), sink);
      continue;
    }

    // The possible moves, and the one made.
    const MoveList moves = GenerateMoves(board, s.path, s.markers, die, [&](CellId c) { return Others(c, me); });
    const CheckResult check = CheckMoves(die, moves.movableCount, moves.lastMovable, moves.firstStartable);
    const int chosen = check.decision == MoveDecision::Choose ? ChooseMarker(moves.options) : check.marker;
    if (check.decision == MoveDecision::NoMove || chosen < 0) {
      sixes = 0;
      ChangeTurn(nextSeat(me), sink);
      continue;
    }

    const std::size_t ck = static_cast<std::size_t>(chosen);
    MarkerPos& mover = s.markers[ck];
    const int fromStep = mover.step;
    const CellId fromCell = fromStep < 0 ? board.SpawnCell(s.area, chosen) : s.path[fromStep];
    const int toStep = fromStep < 0 ? 0 : fromStep + die;
    const CellId toCell = s.path[toStep];
    if (fromStep >= 0) Occupy(fromCell, me, -1);
    mover.step = static_cast<std::int16_t>(toStep);

    MarkerRef captured{};
    bool goalIn = false;
    int goalScore = 0;
    if (toStep == goalStep) {
      goalIn = true;
      mover.goal = true;
      goalScore = m_goalCounter--;
      s.score += goalScore;
    } else {
      if (IsCaptureCell(cells[toCell].type) && Others(toCell, me) > 0) {
        for (int o = 0; o < m_seatCount && captured.seat < 0; ++o) {
          if (o == me) continue;
          if (m_occ[static_cast<std::size_t>(toCell) * kMaxSeats + static_cast<std::size_t>(o)] == 0) continue;
          Seat& victim = m_seats[static_cast<std::size_t>(o)];
          for (int j = 0; j < 4; ++j) {
            MarkerPos& v = victim.markers[static_cast<std::size_t>(j)];
            if (v.step >= 0 && !v.goal && victim.path[v.step] == toCell) {
              v.step = -1;
              v.dead = true;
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
      if (PlayableCount(s) == 0) Finish(me, sink);
    }
    const bool capturedOne = captured.seat >= 0;
    int next;
    if (const auto extra = ExtraRollFor(capturedOne, goalIn, die == IngameVariables::DiceMaxValue, s.playEnd)) {
      if (sink) sink->OnExtraRoll(me, *extra);
      next = me;
    } else {
      sixes = 0;
      next = nextSeat(me);
    }

    // The captured marker walked home and is dead.
    if (capturedOne) {
      Seat& victim = m_seats[static_cast<std::size_t>(captured.seat)];
      if (sink) sink->OnHome(captured);
      ++victim.dieCount;
      if (PlayableCount(victim) == 0) Finish(captured.seat, sink);
    }

    ChangeTurn(next, sink);
  }

  PlayoutResult result;
  result.seatCount = m_seatCount;
  result.rolls = rolls;
  result.completed = m_ended;
  result.endedForUser = m_endedForUser;
  for (int i = 0; i < m_seatCount; ++i) result.score[static_cast<std::size_t>(i)] = m_seats[static_cast<std::size_t>(i)].score;
  const std::span<const int> scores(result.score.data(), static_cast<std::size_t>(m_seatCount));
  for (int i = 0; i < m_seatCount; ++i) {
    const Seat& s = m_seats[static_cast<std::size_t>(i)];
    result.finishRank[static_cast<std::size_t>(i)] = s.rank;
    if (!s.empty) result.rank[static_cast<std::size_t>(i)] = s.rank > 0 ? s.rank : RankByScore(scores, i);
  }
  if (sink && m_ended) {
    sink->OnMatchEnd(std::span<const int>(result.rank.data(), static_cast<std::size_t>(m_seatCount)), scores,
                     rolls);
  }
  return result;
}

}  // namespace rules
