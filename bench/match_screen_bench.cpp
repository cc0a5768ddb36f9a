// Frame time of a busy match frame: a pass-and-play match that plays itself on the stage scene (every
// seat rolling and choosing by itself), with markers out on the track and a capture coin burst in
// the air, measured as the frame's update and as update plus drawing through the recording painter.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app_runner.h"
#include "engine/scene_manager.h"
#include "app/stage/coin.h"
#include "app/stage/stage_builder.h"
#include "app/stage/stage_scenes.h"
#include "ui/art/art_sprites.h"
#include "ui/draw_system.h"
#include "ui/recording_painter.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// A self-playing match of `seats` players, a minute in, so markers are spread over the board.
void StartBusyMatch(eng::AppRunner& runner, int seats) {
  ui::art::RegisterArtSprites();
  StageScenes::RegisterStageScenes();
  eng::SceneManager::Register("Scene_Lobby", [] {});
  runner.LoadFirstScene(seats == 6 ? "Stage_Demo_6player" : "Stage_Demo_4player");
  runner.Step(60 * 60);
}

// Keeps ten to twenty coins flying: a burst from the board's middle every two seconds.
void KeepCoinsFlying(int frame, int seats) {
  if (frame % 120 != 0) return;
  if (CoinManager* coins = CoinManager::Get()) coins->CreateKillCoin(StageBuilder::BoardCenter(seats));
}

void BM_MatchFrameUpdate(benchmark::State& state) {
  const int seats = static_cast<int>(state.range(0));
  eng::AppRunner runner{eng::AppRunner::Options{kStep, 3}};
  StartBusyMatch(runner, seats);
  int frame = 0;
  for (auto _ : state) {
    KeepCoinsFlying(frame++, seats);
    runner.world().RunFrame(kStep);
  }
  state.counters["objects"] = static_cast<double>(runner.world().ObjectCount());
}
BENCHMARK(BM_MatchFrameUpdate)->Arg(4)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_MatchFrameUpdateAndDraw(benchmark::State& state) {
  const int seats = static_cast<int>(state.range(0));
  eng::AppRunner runner{eng::AppRunner::Options{kStep, 3}};
  StartBusyMatch(runner, seats);
  ui::RecordingPainter painter;
  int frame = 0;
  ui::DrawStats stats;
  for (auto _ : state) {
    KeepCoinsFlying(frame++, seats);
    runner.world().RunFrame(kStep);
    painter.Clear();
    stats = ui::DrawWorld(runner.world(), painter);
    benchmark::DoNotOptimize(stats);
  }
  state.counters["drawables"] = stats.drawables;
  state.counters["triangles"] = static_cast<double>(painter.triangles());
}
BENCHMARK(BM_MatchFrameUpdateAndDraw)->Arg(4)->Arg(6)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
