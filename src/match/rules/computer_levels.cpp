#include "match/rules/computer_levels.h"

#include <algorithm>
#include <array>
#include <cmath>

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

// What the end of a playout is worth to `seat`: winning is what counts; a better place among the
// others breaks ties between moves that win equally often (it matters with more than two players).
double Outcome(const Match& match, int seat) {
  std::array<int, kMaxSeats> ranks{};
  match.FinalRanks(std::span<int>(ranks.data(), static_cast<std::size_t>(match.seatCount())));
  const int rank = ranks[static_cast<std::size_t>(seat)];
  const int players = match.playerCount() < 2 ? 2 : match.playerCount();
  if (rank == 1) return 1.0;
  if (rank < 1) return 0.0;
  return 0.1 * static_cast<double>(players - rank) / static_cast<double>(players - 1);
}

// Plays the match on to the end, every seat choosing as Normal. Each seat throws from a stream of
// its own, drawn from the playout's seed, so after any candidate move a seat meets the same throws
// in the same order: the moves are compared on the same luck seat by seat, not merely on the same
// sequence of throws (which a different number of extra rolls would hand to different seats).
// The seat `self` plays its own moves by `own` when given (the fitted policy), as Normal otherwise.
void PlayOutOwnDice(Match& match, std::uint64_t seed, int maxRolls, int self, const HardFeatures* own) {
  std::array<MatchRandom, kMaxSeats> dice;
  for (int s = 0; s < match.seatCount(); ++s) {
    dice[static_cast<std::size_t>(s)].Seed(MatchSeed(seed, static_cast<std::uint64_t>(s)));
  }
  while (match.phase() == Phase::Roll || match.phase() == Phase::Choose) {
    const int seat = match.turn();
    if (match.phase() == Phase::Choose) {
      match.Apply(Action::Choose(seat, own && seat == self ? HardPolicyChoice(match, *own) : match.ComputerChoice()));
      continue;
    }
    if (match.rolls() >= maxRolls) break;
    MatchRandom& throws = dice[static_cast<std::size_t>(seat)];
    match.Apply(Action::Roll(seat, DrawDie(throws, match.AllHome(seat), match.SeatWeight(seat))));
  }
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

int HardChoice(const Match& match, std::uint64_t seed, const HardSettings& settings) {
  if (match.phase() != Phase::Choose) return -1;
  const Candidates moves = DistinctMoves(match);
  if (moves.count <= 1) return moves.count == 1 ? moves.marker[0] : -1;
  const int seat = match.turn();
  const HardFeatures* own = nullptr;
  if (settings.fittedOwnPolicy) own = settings.ownWeights ? settings.ownWeights : &HardPolicyWeights(match.playerCount());
  // Ties go to the move Normal would make, then to the lower marker: candidates are ranked so.
  const int normal = match.ComputerChoice();
  std::array<int, 4> order{};
  int n = 0;
  for (int c = 0; c < moves.count; ++c) {
    const int k = moves.marker[static_cast<std::size_t>(c)];
    if (normal >= 0 && match.Marker(seat, k).step == match.Marker(seat, normal).step) {
      order[static_cast<std::size_t>(n++)] = k;
    }
  }
  for (int c = 0; c < moves.count; ++c) {
    const int k = moves.marker[static_cast<std::size_t>(c)];
    if (n == 0 || k != order[0]) order[static_cast<std::size_t>(n++)] = k;
  }

  // Playouts in rounds, every move still in the race on the same dice. After each round a move is
  // dropped when another is better by more than `margin` standard errors of their paired
  // difference, or has ended exactly alike in every playout so far (the same move in effect).
  std::array<bool, 4> alive{};
  for (int c = 0; c < n; ++c) alive[static_cast<std::size_t>(c)] = true;
  int aliveCount = n;
  std::array<double, 4> total{};
  std::array<std::array<double, 4>, 4> diffSquares{};  // sum over playouts of (reward c - reward j)^2
  std::array<double, 4> reward{};
  int played = 0;
  int budget = settings.maxPlayouts;
  long long throws = 0;  // throws made in all playouts so far (what a playout costs)
  const long long throwCap = settings.maxThrows * 2 / std::max(2, match.playerCount());
  const auto more = [&] { return budget >= aliveCount && throws < throwCap; };
  while (aliveCount > 1 && played < settings.playoutsPerMove && more()) {
    const int round = std::min(settings.roundSize, settings.playoutsPerMove - played);
    for (int i = 0; i < round && more(); ++i, ++played) {
      const std::uint64_t playoutSeed = MatchSeed(seed, static_cast<std::uint64_t>(played));
      for (int c = 0; c < n; ++c) {
        if (!alive[static_cast<std::size_t>(c)]) continue;
        Match trial = match;
        trial.Apply(Action::Choose(seat, order[static_cast<std::size_t>(c)]));
        PlayOutOwnDice(trial, playoutSeed, trial.rolls() + settings.maxRollsPerPlayout, seat, own);
        reward[static_cast<std::size_t>(c)] = Outcome(trial, seat);
        throws += trial.rolls() - match.rolls();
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
        drop[static_cast<std::size_t>(c)] = mean > settings.margin * se;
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
    case ComputerLevel::Hard:
      return HardChoice(match, seed);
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
