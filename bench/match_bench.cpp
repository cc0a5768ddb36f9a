// Matches per second: whole local matches through the engine (objects, die, routines and frames at a
// one-second fixed step, as `ludo simulate` plays them), pure playouts with the same rules, and the move
// generator alone. Counters: matches/s (items_per_second) and rolls per match.

#include <benchmark/benchmark.h>

#include <array>

#include "engine/app_runner.h"
#include "engine/world.h"
#include "match/headless_match.h"
#include "match/ingame_manager.h"
#include "match/rules/move_generator.h"
#include "match/rules/playout.h"

namespace {

// A single board and playout serve all iterations, and only the seed changes, derived from the
// running match number. That number, m, also ends as the match count, so it gives both the item
// rate and the divisor for the average.
void BM_PlayoutMatch(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  match::HeadlessMatchOptions options;
  options.playerCount = players;
  rules::PlayoutConfig config = match::HeadlessPlayoutConfig(options);
  rules::Playout playout(rules::Board::ForPlayerCount(players));
  std::uint64_t m = 0;
  long long rolls = 0;
  for (auto _ : state) {
    config.seed = rules::MatchSeed(1, m++);
    const rules::PlayoutResult r = playout.Run(config);
    rolls += r.rolls;
    benchmark::DoNotOptimize(r.rank);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(m));
  state.counters["rolls_per_match"] = static_cast<double>(rolls) / static_cast<double>(m);
}
BENCHMARK(BM_PlayoutMatch)->Arg(2)->Arg(4)->Arg(6);

void BM_EngineMatch(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  eng::AppRunner::Options runnerOptions;
  runnerOptions.fixedStep = 1.0f;
  eng::AppRunner runner(runnerOptions);
  std::uint64_t m = 0;
  long long rolls = 0, frames = 0;
  for (auto _ : state) {
    match::HeadlessMatchOptions options;
    options.playerCount = players;
    options.diceSeed = rules::MatchSeed(1, m++);
    // The runner lives across matches and its frame counter keeps growing, so each match's share
    // is the difference from this value.
    const std::int64_t before = runner.framesRun();
    {
      match::HeadlessMatch game(options);
      runner.RunUntil([&] { return game.over(); }, 1'000'000);
      rolls += game.manager().rollCount();
    }
    // The inner block has already destroyed the match object, so the pending scene load is applied
    // with no match in play and before the next iteration builds one.
    runner.world().ApplyPendingSceneLoad();
    frames += runner.framesRun() - before;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(m));
  state.counters["rolls_per_match"] = static_cast<double>(rolls) / static_cast<double>(m);
  state.counters["frames_per_match"] = static_cast<double>(frames) / static_cast<double>(m);
}
BENCHMARK(BM_EngineMatch)->Arg(2)->Arg(4)->Arg(6)->Unit(benchmark::kMicrosecond);

// The moves of one seat for one throw, over positions taken from real playouts.
void BM_MoveGenerator(benchmark::State& state) {
  const rules::Board& board = rules::Board::ForAreaCount(4);
  struct Position {
    std::array<rules::MarkerPos, 4> markers;
    int die;
  };
  // All random draws happen here, before the timed loop, with a fixed seed, so runs compare the
  // same positions and the generator's cost stays out of the measurement.
  std::array<Position, 256> positions{};
  rules::MatchRandom random(7);
  for (Position& p : positions) {
    for (rules::MarkerPos& m : p.markers) {
      const int kind = random.UniformInt(0, 9);
      // A kind of 0 gives step -1 and a dead marker, 1 or 2 give step -1 and a live one, and 3
      // upwards draws a step along the path, where reaching pathLength also marks the goal.
      m.step = static_cast<std::int16_t>(kind < 3 ? -1 : random.UniformInt(0, board.pathLength()));
      m.goal = m.step == board.pathLength();
      m.dead = kind == 0;
    }
    p.die = random.UniformInt(1, 6);
  }
  // Occupancy by cell id, read by the callback below: draws under 7 leave 0, the others store 1 or
  // 2. The callback does no range check, so cell ids must stay below 138.
  std::array<std::uint8_t, 6 * 23> others{};
  for (auto& o : others) o = static_cast<std::uint8_t>(random.UniformInt(0, 9) < 7 ? 0 : random.UniformInt(1, 2));
  const rules::CellId* path = board.Path(1).data();
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index because the table has 256 entries, a power of two: i = 256 reads
    // entry 0 again. Changing the size means changing the mask.
    const Position& p = positions[i++ & 255];
    const rules::MoveList moves = rules::GenerateMoves(board, path, p.markers, p.die,
                                                       [&](rules::CellId c) { return others[static_cast<std::size_t>(c)]; });
    benchmark::DoNotOptimize(rules::ChooseMarker(moves.options));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(i));
}
BENCHMARK(BM_MoveGenerator);

}  // namespace

BENCHMARK_MAIN();
