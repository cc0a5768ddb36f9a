#include "match/rules/computer_levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "match/rules/dice_rules.h"

namespace rules {

namespace {

constexpr std::array<const char*, kComputerLevelCount> kLevelNames{"easy", "normal", "hard"};

// The markers the seat on turn may move, one per distinct move: markers standing on the same step
// of the path (both at home, or stacked) make the same move, so only the first of them is kept.
struct Candidates {
  std::array<int, 4> marker{};
  int count = 0;
};

Candidates DistinctMoves(const Match& match) {
  Candidates out;
  const int seat = match.turn();
  for (int k = 0; k < 4; ++k) {
    if (match.Legal(Action::Choose(seat, k)) != Verdict::Ok) continue;
    bool same = false;
    for (int j = 0; j < out.count; ++j) {
      same |= match.Marker(seat, out.marker[static_cast<std::size_t>(j)]).step == match.Marker(seat, k).step;
    }
    if (!same) out.marker[static_cast<std::size_t>(out.count++)] = k;
  }
  return out;
}

// --- Hard: expectimax over the die with an evaluation of the position --------------------------

// What a position is worth to one seat: its markers by how far they have come, less what each marker
// on a capture cell stands to lose to the rivals' next throws.
struct Weights {
  double goal = 110.0;      // a marker in the goal
  double home = 12.0;       // a marker waiting at home (alive, but a six away from the track)
  double onTrack = 30.0;    // a marker on the board, at its start cell
  double progress = 50.0;   // added as it walks its path to the goal
  double riskShare = 1.0;   // share of a threatened marker's worth counted as lost, times the threat
};
Weights LoadW() { Weights w; if (const char* e = std::getenv("LUDO_W")) std::sscanf(e, "%lf,%lf,%lf,%lf,%lf", &w.goal, &w.home, &w.onTrack, &w.progress, &w.riskShare); return w; }
const Weights kWeights = LoadW();

// The chance that a rival marker `distance` cells behind a marker (on the rival's path) lands on it
// with its next throws: one throw of that face, or a six and then the rest.
constexpr double HitChance(int distance) {
  if (distance >= 1 && distance <= 6) return 1.0 / 6.0;
  if (distance >= 7 && distance <= 12) return 1.0 / 36.0;
  return 0.0;
}

double SeatWorth(const Match& match, int seat) {
  const Board& board = match.board();
  const int goalStep = board.pathLength();
  const int seats = match.seatCount();
  double worth = 0.0;
  for (int k = 0; k < 4; ++k) {
    const MarkerPos& m = match.Marker(seat, k);
    if (m.dead) continue;
    if (m.goal) {
      worth += kWeights.goal;
      continue;
    }
    if (m.step < 0) {
      worth += kWeights.home;
      continue;
    }
    const double value = kWeights.onTrack + kWeights.progress * m.step / goalStep;
    const CellId cell = match.MarkerCell(seat, k);
    double safe = 1.0;
    if (IsCaptureCell(board.cell(cell).type)) {
      // Two of the seat's own markers on the cell block it: nobody can stop there.
      int own = 0;
      for (int j = 0; j < 4; ++j) {
        const MarkerPos& o = match.Marker(seat, j);
        own += !o.dead && !o.goal && o.step >= 0 && match.MarkerCell(seat, j) == cell ? 1 : 0;
      }
      if (own < IngameVariables::CellShieldMarkerCount) {
        for (int r = 0; r < seats; ++r) {
          if (r == seat || match.SeatEmpty(r) || match.SeatFinished(r)) continue;
          const int at = board.StepOf(r + 1, cell);
          if (at < 0) continue;
          for (int j = 0; j < 4; ++j) {
            const MarkerPos& o = match.Marker(r, j);
            if (o.dead || o.goal) continue;
            // A rival at home comes out on its start cell (step 0) with a six and throws again.
            const int distance = o.step < 0 ? at + 6 : at - o.step;
            safe *= 1.0 - HitChance(distance);
          }
        }
      }
    }
    worth += value * (1.0 - kWeights.riskShare * (1.0 - safe));
  }
  return worth;
}

// The seat's worth against its strongest rival (and, with more rivals, half their average).
double Evaluate(const Match& match, int seat) {
  const double mine = SeatWorth(match, seat);
  double best = 0.0, sum = 0.0;
  int rivals = 0;
  for (int r = 0; r < match.seatCount(); ++r) {
    if (r == seat || match.SeatEmpty(r)) continue;
    const double w = SeatWorth(match, r);
    best = rivals == 0 || w > best ? w : best;
    sum += w;
    ++rivals;
  }
  if (rivals == 0) return mine;
  return mine - (rivals == 1 ? best : 0.5 * best + 0.5 * sum / rivals);
}

// The chance of each face for the seat on turn of a position that must roll.
std::array<double, 7> FaceChances(const Match& match) {
  std::array<double, 7> p{};
  const int seat = match.turn();
  if (match.AllHome(seat)) {
    const double face = WeightedFaceProbability(match.SeatWeight(seat));
    const double clamped = face < 0.0 ? 0.0 : face;
    for (int d = 1; d <= 5; ++d) p[static_cast<std::size_t>(d)] = clamped;
    p[6] = WeightedSixProbability(match.SeatWeight(seat));
  } else {
    for (int d = 1; d <= 6; ++d) p[static_cast<std::size_t>(d)] = 1.0 / 6.0;
  }
  return p;
}

double Value(const Match& match, int seat, int throwsLeft);

// Best value over the seat's own distinct moves (the seat must choose now).
double BestMove(const Match& match, int seat, int throwsLeft, int* chosen) {
  const Candidates moves = DistinctMoves(match);
  double best = 0.0;
  int bestMarker = -1;
  const int normal = match.ComputerChoice();
  for (int c = 0; c < moves.count; ++c) {
    const int k = moves.marker[static_cast<std::size_t>(c)];
    Match next = match;
    next.Apply(Action::Choose(seat, k));
    const double v = Value(next, seat, throwsLeft);
    // Ties go to the move Normal would make, then to the lower marker.
    const bool normalMove = normal >= 0 && match.Marker(seat, k).step == match.Marker(seat, normal).step;
    if (bestMarker < 0 || v > best + 1e-9 || (v > best - 1e-9 && normalMove)) {
      best = v;
      bestMarker = k;
    }
  }
  if (chosen) *chosen = bestMarker;
  return best;
}

// Expectimax: the die is averaged over, the seat maximises its own choices, and the rivals are
// taken to choose as Normal does; after `throwsLeft` throws the position is evaluated.
double Value(const Match& match, int seat, int throwsLeft) {
  if (match.phase() == Phase::Choose) {
    if (match.turn() == seat) return BestMove(match, seat, throwsLeft, nullptr);
    Match next = match;
    next.Apply(Action::Choose(match.turn(), match.ComputerChoice()));
    return Value(next, seat, throwsLeft);
  }
  if (match.phase() != Phase::Roll || throwsLeft <= 0) return Evaluate(match, seat);
  const std::array<double, 7> chance = FaceChances(match);
  double v = 0.0;
  for (int d = 1; d <= 6; ++d) {
    const double p = chance[static_cast<std::size_t>(d)];
    if (p <= 0.0) continue;
    Match next = match;
    next.Apply(Action::Roll(match.turn(), d));
    v += p * Value(next, seat, throwsLeft - 1);
  }
  return v;
}

}  // namespace

const char* ToString(ComputerLevel level) {
  const auto i = static_cast<std::size_t>(level);
  return i < kLevelNames.size() ? kLevelNames[i] : "normal";
}

bool ParseComputerLevel(std::string_view text, ComputerLevel& level) {
  for (std::size_t i = 0; i < kLevelNames.size(); ++i) {
    if (text == kLevelNames[i]) {
      level = static_cast<ComputerLevel>(i);
      return true;
    }
  }
  return false;
}

int EasyChoice(const Match& match, std::uint64_t seed) {
  if (match.phase() != Phase::Choose) return -1;
  const Candidates moves = DistinctMoves(match);
  if (moves.count == 0) return -1;
  // Leaving home first: a seat that moved its markers on at random would leave the rest at home for
  // good whenever a six came while one was on the board.
  const MoveList& list = match.moves();
  if (list.firstStartable >= 0) return list.firstStartable;
  MatchRandom random(seed);
  return moves.marker[static_cast<std::size_t>(random.UniformInt(0, moves.count - 1))];
}

// What the end of a playout is worth to `seat`: winning is what counts; a better place among the
// others breaks ties between moves that win equally often (it matters most with four players).
double Outcome(const Match& match, int seat) {
  std::array<int, kMaxSeats> ranks{};
  match.FinalRanks(std::span<int>(ranks.data(), static_cast<std::size_t>(match.seatCount())));
  const int rank = ranks[static_cast<std::size_t>(seat)];
  const int players = match.playerCount() < 2 ? 2 : match.playerCount();
  static const int mode = std::getenv("LUDO_R") ? std::atoi(std::getenv("LUDO_R")) : 0;
  if (mode == 1) {
    int best = 0;
    for (int r = 0; r < match.seatCount(); ++r) if (r != seat && !match.SeatEmpty(r)) best = std::max(best, match.SeatGoalCount(r));
    return (rank == 1 ? 1.0 : 0.0) + 0.1 * (match.SeatGoalCount(seat) - best);
  }
  if (rank == 1) return 1.0;
  if (rank < 1 || mode == 2) return 0.0;
  if (mode == 3) return 0.3 * static_cast<double>(players - rank) / static_cast<double>(players - 1);
  return 0.1 * static_cast<double>(players - rank) / static_cast<double>(players - 1);
}

int HardChoice(const Match& match, std::uint64_t seed, const HardSettings& settings) {
  if (match.phase() != Phase::Choose) return -1;
  const Candidates moves = DistinctMoves(match);
  if (moves.count <= 1) return moves.count == 1 ? moves.marker[0] : -1;
  const int seat = match.turn();
  if (settings.playoutsPerMove <= 0) {
    int chosen = -1;
    BestMove(match, seat, settings.throwsAhead, &chosen);
    return chosen;
  }
  // Ties go to the move Normal would make, then to the lower marker: candidates are ranked so.
  const int normal = match.ComputerChoice();
  std::array<int, 4> order{};
  int n = 0;
  for (int c = 0; c < moves.count; ++c) {
    if (normal >= 0 && match.Marker(seat, moves.marker[static_cast<std::size_t>(c)]).step == match.Marker(seat, normal).step) {
      order[static_cast<std::size_t>(n++)] = moves.marker[static_cast<std::size_t>(c)];
    }
  }
  for (int c = 0; c < moves.count; ++c) {
    const int k = moves.marker[static_cast<std::size_t>(c)];
    if (n == 0 || k != order[0]) order[static_cast<std::size_t>(n++)] = k;
  }

  // Playouts in rounds, every move still in the race on the same dice. After each round a move is
  // dropped when another is better by more than kMargin standard errors of their paired difference,
  // or has ended exactly alike in every playout so far (the same move in effect).
  static const double kMargin = std::getenv("LUDO_Z") ? std::atof(std::getenv("LUDO_Z")) : 2.5;
  std::array<bool, 4> alive{};
  for (int c = 0; c < n; ++c) alive[static_cast<std::size_t>(c)] = true;
  int aliveCount = n;
  std::array<double, 4> total{};
  std::array<std::array<double, 4>, 4> diffSquares{};  // sum over playouts of (reward c - reward j)^2
  std::array<double, 4> reward{};
  int played = 0;
  int budget = settings.maxPlayouts;
  while (aliveCount > 1 && played < settings.playoutsPerMove && budget >= aliveCount) {
    const int round = std::min(settings.roundSize, settings.playoutsPerMove - played);
    for (int i = 0; i < round && budget >= aliveCount; ++i, ++played) {
      const std::uint64_t playoutSeed = MatchSeed(seed, static_cast<std::uint64_t>(played));
      for (int c = 0; c < n; ++c) {
        if (!alive[static_cast<std::size_t>(c)]) continue;
        Match trial = match;
        trial.Apply(Action::Choose(seat, order[static_cast<std::size_t>(c)]));
        MatchRandom dice(playoutSeed);
        trial.PlayOut(dice, {}, trial.rolls() + settings.maxRollsPerPlayout);
        reward[static_cast<std::size_t>(c)] = Outcome(trial, seat);
        total[static_cast<std::size_t>(c)] += reward[static_cast<std::size_t>(c)];
        --budget;
      }
      for (int c = 0; c < n; ++c) {
        for (int j = 0; j < n; ++j) {
          if (!alive[static_cast<std::size_t>(c)] || !alive[static_cast<std::size_t>(j)]) continue;
          const double d = reward[static_cast<std::size_t>(c)] - reward[static_cast<std::size_t>(j)];
          diffSquares[static_cast<std::size_t>(c)][static_cast<std::size_t>(j)] += d * d;
        }
      }
    }
    if (played < 2) continue;
    // Drop the moves another beats clearly (or matches exactly while ranked ahead of them).
    std::array<bool, 4> drop{};
    for (int c = 0; c < n; ++c) {
      if (!alive[static_cast<std::size_t>(c)]) continue;
      for (int j = 0; j < n && !drop[static_cast<std::size_t>(c)]; ++j) {
        if (j == c || !alive[static_cast<std::size_t>(j)] || drop[static_cast<std::size_t>(j)]) continue;
        const double mean = (total[static_cast<std::size_t>(j)] - total[static_cast<std::size_t>(c)]) / played;
        const double squares = diffSquares[static_cast<std::size_t>(c)][static_cast<std::size_t>(j)];
        if (squares == 0.0) {
          drop[static_cast<std::size_t>(c)] = j < c;
          continue;
        }
        const double variance = (squares / played - mean * mean) * played / (played - 1);
        const double se = std::sqrt(variance > 0.0 ? variance / played : 0.0);
        drop[static_cast<std::size_t>(c)] = mean > kMargin * se;
      }
    }
    for (int c = 0; c < n; ++c) {
      if (drop[static_cast<std::size_t>(c)] && aliveCount > 1) {
        alive[static_cast<std::size_t>(c)] = false;
        --aliveCount;
      }
    }
  }

  int best = -1;
  for (int c = 0; c < n; ++c) {
    if (!alive[static_cast<std::size_t>(c)]) continue;
    if (best < 0 || total[static_cast<std::size_t>(c)] > total[static_cast<std::size_t>(best)]) best = c;
  }
  return order[static_cast<std::size_t>(best)];
}

int ChooseMove(ComputerLevel level, const Match& match, std::uint64_t seed) {
  switch (level) {
    case ComputerLevel::Easy:
      return EasyChoice(match, seed);
    case ComputerLevel::Hard: {
      HardSettings st;
      if (const char* e = std::getenv("LUDO_HARD_N")) st.playoutsPerMove = std::atoi(e);
      if (const char* e = std::getenv("LUDO_HARD_T")) st.maxPlayouts = std::atoi(e);
      if (const char* e = std::getenv("LUDO_HARD_B")) st.roundSize = std::atoi(e);
      return HardChoice(match, seed, st);
    }
    case ComputerLevel::Normal:
      break;
  }
  return match.ComputerChoice();
}

void PlayOutWithLevels(Match& match, MatchRandom& dice, std::span<const ComputerLevel> levels,
                       std::uint64_t choiceSeed, int maxRolls, MatchEventSink* sink, const ChooseFunction& choose) {
  while (match.phase() == Phase::Roll || match.phase() == Phase::Choose) {
    const int seat = match.turn();
    if (match.phase() == Phase::Choose) {
      const ComputerLevel level =
          seat >= 0 && seat < static_cast<int>(levels.size()) ? levels[static_cast<std::size_t>(seat)] : ComputerLevel::Normal;
      const int marker = choose(level, match, ChoiceSeed(choiceSeed, seat, match.rolls()));
      if (match.Apply(Action::Choose(seat, marker), sink) != Verdict::Ok) break;
      continue;
    }
    if (match.rolls() >= maxRolls) break;
    const int die = DrawDie(dice, match.AllHome(seat), match.SeatWeight(seat));
    if (match.Apply(Action::Roll(seat, die), sink) != Verdict::Ok) break;
  }
}

}  // namespace rules
