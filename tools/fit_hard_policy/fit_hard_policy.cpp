// Fits Hard's own playout policy (src/match/rules/hard_policy.h) and measures it.
//
//   fit_hard_policy gen  --players P --matches N [--threads T] [--seed S] [--weights a,b,...|--normal]
//       plays N matches of one Hard seat (rotated over the seats) against Normal and prints, for every
//       Hard choice among two or more distinct moves, the chosen move and the features of each move:
//       "chosen count f... f... ..." (one line per choice). Hard's playouts use the given weights for
//       its own moves, or Normal's (--normal, the default without --weights).
//   fit_hard_policy fit  [--l2 X] < data       fits a conditional-logit model to the choices (Newton)
//       and prints the weights as one comma-separated line.
//   fit_hard_policy play --players P --matches N --weights a,b,... [--threads T] [--seed S]
//       the policy as a level of its own against Normal: its share of first places
//       (climb_weights.py beside this file climbs the weights with it: that is how the tables were found).
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "match/rules/computer_levels.h"
#include "match/rules/dice_rules.h"
#include "match/rules/hard_policy.h"
#include "match/rules/match_state.h"
#include "match/rules/seat_rules.h"

namespace {

using rules::HardFeatures;
// Width of every feature row. Each line that Gen writes holds one row of this many numbers per
// move, and Fit reads them back by position, so data and weights made for another feature count
// must be made again.
constexpr int kF = rules::kHardFeatureCount;

// Filled once by main, then only read, also by the worker threads. The weights serve gen only when
// haveWeights is set; play uses them as they are, all zero when none were given.
struct Options {
  std::string mode;
  int players = 2;
  long long matches = 100;
  int threads = 4;
  std::uint64_t seed = 1;
  bool haveWeights = false;
  HardFeatures weights{};
  double l2 = 1e-3;
};

// Succeeds only with exactly kF items; one comma after the last item is tolerated, because getline
// then yields no further item. On failure the output may already be partly overwritten, so the
// caller must not go on with it.
bool ParseWeights(const std::string& text, HardFeatures& out) {
  std::stringstream in(text);
  std::string item;
  int i = 0;
  while (std::getline(in, item, ',')) {
    if (i >= kF) return false;
    out[static_cast<std::size_t>(i++)] = std::strtof(item.c_str(), nullptr);
  }
  return i == kF;
}

rules::MatchSetup SetupFor(int players) {
  std::vector<int> ids;
  for (int i = 0; i < players; ++i) ids.push_back(i);
  rules::MatchSetup setup;
  setup.type = GameType::Local;
  setup.playerCount = players;
  setup.seats = rules::PlanSeats(GameType::Local, players, ids, -1, 0);
  return setup;
}

// Gives seat indices, which need not be consecutive: the plan can hold empty seats, and the
// special seat must rotate over the played ones only.
std::vector<int> OccupiedSeats(const rules::MatchSetup& setup) {
  std::vector<int> seats;
  for (int i = 0; i < setup.seats.count; ++i) {
    if (!setup.seats.seats[static_cast<std::size_t>(i)].empty) seats.push_back(i);
  }
  return seats;
}

// Distinct legal moves of the seat on turn (one marker per step).
std::vector<int> DistinctMoves(const rules::Match& match) {
  std::vector<int> out;
  const int seat = match.turn();
  for (int k = 0; k < 4; ++k) {
    if (match.Legal(rules::Action::Choose(seat, k)) != rules::Verdict::Ok) continue;
    bool same = false;
    // Markers on the same step count as one move, represented by the lowest index. With markers 0
    // and 2 both on step 5, only 0 is kept, so a caller looking for marker 2 has to compare steps,
    // not indices.
    for (int j : out) same |= match.Marker(seat, j).step == match.Marker(seat, k).step;
    if (!same) out.push_back(k);
  }
  return out;
}

// Plays matches [first, last) with one special seat choosing by `choose` and the rest Normal; calls
// `record(match, marker)` for every choice of the special seat; counts its first places.
template <class Choose, class Record>
long long PlayMatches(const Options& o, long long first, long long last, Choose&& choose, Record&& record) {
  const rules::MatchSetup setup = SetupFor(o.players);
  const std::vector<int> seats = OccupiedSeats(setup);
  rules::Match match(rules::Board::ForPlayerCount(o.players));
  rules::MatchRandom dice;
  long long wins = 0;
  for (long long m = first; m < last; ++m) {
    // The seed comes from the match number, not from the thread or its range, so match m plays the
    // same however the work is split.
    const std::uint64_t seed = rules::MatchSeed(o.seed, static_cast<std::uint64_t>(m));
    // Takes the occupied seats in turn: with two of them, even matches use the first and odd ones
    // the second. A match count divisible by the number of seats gives each seat an equal share.
    const int special = seats[static_cast<std::size_t>(m % static_cast<long long>(seats.size()))];
    dice.Seed(seed);
    match.Start(setup);
    while (match.phase() == rules::Phase::Roll || match.phase() == rules::Phase::Choose) {
      const int seat = match.turn();
      if (match.phase() == rules::Phase::Choose) {
        int marker = match.ComputerChoice();
        if (seat == special) {
          // The choice gets a seed of its own, derived from the match seed, the seat and the roll
          // count, and leaves the dice generator alone. The dice sequence therefore does not
          // depend on how much randomness a choice uses.
          marker = choose(match, rules::ChoiceSeed(seed, seat, match.rolls()));
          // Must come before Apply: the recorder reads the position in which the choice was made.
          record(match, marker);
        }
        match.Apply(rules::Action::Choose(seat, marker));
        continue;
      }
      // Bounds a match that does not end. One stopped here is still ranked below as it stands and
      // counts in the result.
      if (match.rolls() >= 5000) break;
      match.Apply(rules::Action::Roll(seat, rules::DrawDie(dice, match.AllHome(seat), match.SeatWeight(seat))));
    }
    std::array<int, rules::kMaxSeats> ranks{};
    match.FinalRanks(std::span<int>(ranks.data(), static_cast<std::size_t>(match.seatCount())));
    wins += ranks[static_cast<std::size_t>(special)] == 1 ? 1 : 0;
  }
  return wins;
}

// Splits the matches into adjoining ranges that cover each match once: 10 matches on 4 threads
// give [0,2), [2,5), [5,7) and [7,10). With more threads than matches some ranges are empty. The
// thread count must be at least 1, which main ensures. Capturing work by reference is fine because
// the threads are joined before returning.
template <class Work>
void InThreads(const Options& o, Work&& work) {
  std::vector<std::thread> pool;
  for (int t = 0; t < o.threads; ++t) {
    const long long first = o.matches * t / o.threads, last = o.matches * (t + 1) / o.threads;
    pool.emplace_back([&work, t, first, last] { work(t, first, last); });
  }
  for (auto& th : pool) th.join();
}

// Each thread writes only its own slot of the text and win lists, so no lock is needed. Printing
// the slots in thread order restores match order, whatever the thread count. The summary goes to
// stderr to keep stdout pure data for fit.
int Gen(const Options& o) {
  rules::HardSettings settings;
  settings.fittedOwnPolicy = o.haveWeights;
  settings.ownWeights = o.haveWeights ? &o.weights : nullptr;
  std::vector<std::string> out(static_cast<std::size_t>(o.threads));
  std::vector<long long> wins(static_cast<std::size_t>(o.threads));
  InThreads(o, [&](int t, long long first, long long last) {
    std::string& text = out[static_cast<std::size_t>(t)];
    wins[static_cast<std::size_t>(t)] = PlayMatches(
        o, first, last,
        [&](const rules::Match& match, std::uint64_t seed) { return rules::HardChoice(match, seed, settings); },
        [&](const rules::Match& match, int marker) {
          const std::vector<int> moves = DistinctMoves(match);
          // A forced move teaches the fit nothing: its probability is 1 under any weights, so its
          // gradient is zero.
          if (moves.size() < 2) return;
          int chosen = -1;
          for (std::size_t i = 0; i < moves.size(); ++i) {
            // Compares steps because the chosen marker may be a twin of the one that stands for
            // the move in the list.
            if (match.Marker(match.turn(), moves[i]).step == match.Marker(match.turn(), marker).step) chosen = static_cast<int>(i);
          }
          text += std::to_string(chosen) + " " + std::to_string(moves.size());
          for (int k : moves) {
            const HardFeatures f = rules::HardMoveFeatures(match, k);
            for (float v : f) {
              char buf[32];
              std::snprintf(buf, sizeof buf, " %g", static_cast<double>(v));
              text += buf;
            }
          }
          text += "\n";
        });
  });
  long long total = 0;
  for (std::size_t t = 0; t < out.size(); ++t) {
    std::fputs(out[t].c_str(), stdout);
    total += wins[t];
  }
  std::fprintf(stderr, "gen: hard first places %lld / %lld\n", total, o.matches);
  return 0;
}

// Solves a x = b (Gaussian elimination with partial pivoting), a is n x n row-major.
std::vector<double> Solve(std::vector<double> a, std::vector<double> b, int n) {
  // Gauss-Jordan form: each pivot column is cleared above and below the diagonal, so no back
  // substitution is needed and each unknown is just b / d at the end. The arguments are copies, so
  // the caller's matrix stays intact.
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r) {
      if (std::fabs(a[static_cast<std::size_t>(r * n + c)]) > std::fabs(a[static_cast<std::size_t>(p * n + c)])) p = r;
    }
    for (int k = 0; k < n; ++k) std::swap(a[static_cast<std::size_t>(c * n + k)], a[static_cast<std::size_t>(p * n + k)]);
    std::swap(b[static_cast<std::size_t>(c)], b[static_cast<std::size_t>(p)]);
    const double d = a[static_cast<std::size_t>(c * n + c)];
    // A column without a usable pivot is left alone, and its unknown becomes 0 below instead of a
    // huge quotient.
    if (std::fabs(d) < 1e-12) continue;
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[static_cast<std::size_t>(r * n + c)] / d;
      for (int k = 0; k < n; ++k) a[static_cast<std::size_t>(r * n + k)] -= f * a[static_cast<std::size_t>(c * n + k)];
      b[static_cast<std::size_t>(r)] -= f * b[static_cast<std::size_t>(c)];
    }
  }
  std::vector<double> x(static_cast<std::size_t>(n));
  for (int c = 0; c < n; ++c) {
    const double d = a[static_cast<std::size_t>(c * n + c)];
    x[static_cast<std::size_t>(c)] = std::fabs(d) < 1e-12 ? 0.0 : b[static_cast<std::size_t>(c)] / d;
  }
  return x;
}

// Newton's method from zero weights: each round computes every move's probability under the
// current weights, sums gradient and curvature over all choices, and solves for the step.
int Fit(const Options& o) {
  struct Choice {
    int chosen;
    std::vector<std::array<double, kF>> moves;
  };
  std::vector<Choice> data;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::stringstream in(line);
    Choice c;
    int count = 0;
    in >> c.chosen >> count;
    // Skips blank or malformed lines and choices whose move was not found (-1). A line with too
    // few numbers is dropped after the reads below.
    if (!in || c.chosen < 0) continue;
    c.moves.resize(static_cast<std::size_t>(count));
    for (auto& m : c.moves) {
      for (double& v : m) in >> v;
    }
    if (in) data.push_back(std::move(c));
  }
  std::vector<double> w(kF, 0.0);
  const double n = static_cast<double>(data.size());
  for (int iter = 0; iter < 30; ++iter) {
    std::vector<double> grad(kF, 0.0), hess(kF * kF, 0.0);
    double loglik = 0.0, correct = 0.0;
    for (const Choice& c : data) {
      std::vector<double> score(c.moves.size());
      double top = -1e300;
      for (std::size_t i = 0; i < c.moves.size(); ++i) {
        double s = 0.0;
        for (int k = 0; k < kF; ++k) s += w[static_cast<std::size_t>(k)] * c.moves[i][static_cast<std::size_t>(k)];
        score[i] = s;
        top = std::max(top, s);
      }
      double z = 0.0;
      // Subtracting the top score makes the largest exponent 0, so exp cannot overflow and z is at
      // least 1. Scores 1000 and 998 become 1 and 0.135, which normalise to about 0.88 and 0.12.
      for (double& s : score) z += (s = std::exp(s - top));
      std::array<double, kF> mean{};
      for (std::size_t i = 0; i < c.moves.size(); ++i) {
        score[i] /= z;
        for (int k = 0; k < kF; ++k) mean[static_cast<std::size_t>(k)] += score[i] * c.moves[i][static_cast<std::size_t>(k)];
      }
      const auto& chosen = c.moves[static_cast<std::size_t>(c.chosen)];
      loglik += std::log(std::max(score[static_cast<std::size_t>(c.chosen)], 1e-300));
      // Ties go to the first move. In round 0 all scores are equal, so the printed agreement is
      // just how often the first move was chosen.
      const auto best = std::max_element(score.begin(), score.end()) - score.begin();
      correct += best == c.chosen ? 1.0 : 0.0;
      // Gradient of the log-likelihood: features of the chosen move minus their average under the
      // model. It vanishes where the two match over the data.
      for (int k = 0; k < kF; ++k) grad[static_cast<std::size_t>(k)] += chosen[static_cast<std::size_t>(k)] - mean[static_cast<std::size_t>(k)];
      for (std::size_t i = 0; i < c.moves.size(); ++i) {
        // Adds the covariance of the features under the model, which is the negated second
        // derivative. That sign is why the step is added to the weights further down.
        for (int a = 0; a < kF; ++a) {
          const double da = c.moves[i][static_cast<std::size_t>(a)] - mean[static_cast<std::size_t>(a)];
          if (da == 0.0) continue;
          for (int b = 0; b < kF; ++b) {
            hess[static_cast<std::size_t>(a * kF + b)] += score[i] * da * (c.moves[i][static_cast<std::size_t>(b)] - mean[static_cast<std::size_t>(b)]);
          }
        }
      }
    }
    // Penalised: maximise loglik - l2 n |w|^2 / 2.
    for (int k = 0; k < kF; ++k) {
      // Scaling by n makes l2 a strength per choice, independent of the amount of data. With a
      // positive l2 the diagonal term also keeps the system solvable when a feature never differs
      // between moves.
      grad[static_cast<std::size_t>(k)] -= o.l2 * n * w[static_cast<std::size_t>(k)];
      hess[static_cast<std::size_t>(k * kF + k)] += o.l2 * n;
    }
    const std::vector<double> step = Solve(hess, grad, kF);
    double size = 0.0;
    for (int k = 0; k < kF; ++k) {
      w[static_cast<std::size_t>(k)] += step[static_cast<std::size_t>(k)];
      size += std::fabs(step[static_cast<std::size_t>(k)]);
    }
    // The likelihood and agreement shown belong to the weights before this step, and the penalty
    // is not included.
    std::fprintf(stderr, "fit: iter %d loglik/n %.5f agree %.4f step %.2e (%zu choices)\n", iter, loglik / n, correct / n, size,
                 data.size());
    if (size < 1e-6) break;
  }
  // Same comma-separated form that --weights accepts, rounded to four decimals.
  for (int k = 0; k < kF; ++k) std::printf("%s%.4f", k ? "," : "", w[static_cast<std::size_t>(k)]);
  std::printf("\n");
  return 0;
}

// The weights pick the move directly and the choice seed is ignored. Compare the share with an
// even one: 50% for two players, 25% for four.
int Play(const Options& o) {
  std::vector<long long> wins(static_cast<std::size_t>(o.threads));
  InThreads(o, [&](int t, long long first, long long last) {
    wins[static_cast<std::size_t>(t)] = PlayMatches(
        o, first, last, [&](const rules::Match& match, std::uint64_t) { return rules::HardPolicyChoice(match, o.weights); },
        [](const rules::Match&, int) {});
  });
  long long total = 0;
  for (long long w : wins) total += w;
  std::printf("policy first places %lld / %lld = %.2f%%\n", total, o.matches, 100.0 * static_cast<double>(total) / static_cast<double>(o.matches));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (argc < 2) {
    std::fprintf(stderr, "usage: fit_hard_policy gen|fit|play [options]\n");
    return 2;
  }
  o.mode = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // A missing value reads as empty text, which the number parsers turn into 0. Options that take
    // a value advance i past it; --normal takes none, and the later of --normal and --weights
    // wins.
    const char* v = i + 1 < argc ? argv[i + 1] : "";
    if (a == "--players") o.players = std::atoi(v), ++i;
    else if (a == "--matches") o.matches = std::atoll(v), ++i;
    else if (a == "--threads") o.threads = std::max(1, std::atoi(v)), ++i;
    else if (a == "--seed") o.seed = std::strtoull(v, nullptr, 10), ++i;
    else if (a == "--l2") o.l2 = std::atof(v), ++i;
    else if (a == "--normal") o.haveWeights = false;
    else if (a == "--weights") {
      if (!ParseWeights(v, o.weights)) {
        std::fprintf(stderr, "fit_hard_policy: --weights needs %d numbers\n", kF);
        return 2;
      }
      o.haveWeights = true;
      ++i;
    } else {
      std::fprintf(stderr, "fit_hard_policy: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (o.mode == "gen") return Gen(o);
  if (o.mode == "fit") return Fit(o);
  if (o.mode == "play") return Play(o);
  std::fprintf(stderr, "fit_hard_policy: unknown mode %s\n", o.mode.c_str());
  return 2;
}
