// Frame time of a busy frame: the art showcase (board, 20+ markers, dice, cards, a popup) drawn by
// the SDL software renderer into a 720 x 1280 surface, and the same frame through the recording
// painter (tessellation without rasterising).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/app_runner.h"
#include "render/canvas.h"
#include "ui/art/showcase.h"
#include "ui/draw_system.h"
#include "ui/recording_painter.h"

namespace {

void BM_OffscreenBusyFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  int seats = static_cast<int>(state.range(0));
  eng::AppRunner runner;
  ui::art::BuildShowcase(seats, true);
  runner.Step(1);
  gfx::OffscreenRenderer canvas(720, 1280);
  if (!canvas.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  for (auto _ : state) {
    canvas.DrawWorld(runner.world());
    benchmark::DoNotOptimize(canvas.painter().trianglesThisFrame());
  }
  state.counters["triangles"] = static_cast<double>(canvas.painter().trianglesThisFrame());
}
BENCHMARK(BM_OffscreenBusyFrame)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_TessellateBusyFrame(benchmark::State& state) {
  eng::AppRunner runner;
  ui::art::BuildShowcase(6, true);
  runner.Step(1);
  ui::RecordingPainter painter;
  for (auto _ : state) {
    painter.Clear();
    ui::DrawWorld(runner.world(), painter);
    benchmark::DoNotOptimize(painter.triangles());
  }
  state.counters["triangles"] = static_cast<double>(painter.triangles());
}
BENCHMARK(BM_TessellateBusyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
