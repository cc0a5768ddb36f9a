// Frame time of a busy frame: the art showcase (board, 20+ markers, dice, cards, a popup) drawn by
// the SDL software renderer into a 720 x 1280 surface — a still frame, and the same screen animating
// (breathing and blinking markers, a pulsing selection, a die that keeps rolling) — and the same
// frame through the recording painter (tessellation without rasterising).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "render/canvas.h"
#include "ui/art/showcase.h"
#include "ui/art/views.h"
#include "ui/camera.h"
#include "ui/draw_system.h"
#include "ui/recording_painter.h"

namespace {

void ReportPictures(benchmark::State& state, gfx::OffscreenRenderer& canvas, double painted, double frames) {
  state.counters["triangles"] = static_cast<double>(canvas.painter().trianglesThisFrame());
  state.counters["pictures"] = canvas.painter().pictureStats().drawn;
  state.counters["painted/frame"] = frames > 0 ? painted / frames : 0;
  state.counters["cacheMiB"] = static_cast<double>(canvas.painter().pictureStats().bytes) / (1024.0 * 1024.0);
}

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
  double painted = 0, frames = 0;
  for (auto _ : state) {
    canvas.DrawWorld(runner.world());
    painted += canvas.painter().pictureStats().painted;
    ++frames;
  }
  ReportPictures(state, canvas, painted, frames);
}
BENCHMARK(BM_OffscreenBusyFrame)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

// The same screen with time running: every frame updates the world (markers breathe, blink and
// pulse, the die tumbles and is thrown again) and draws it. Arg 0: no popup; 1: with the popup;
// 2: with the popup and every marker hopping all the time; 3: no popup, the board camera zooming in
// and out all the time.
void BM_OffscreenAnimatedFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const int mode = static_cast<int>(state.range(0));
  eng::AppRunner runner;
  ui::art::Showcase show = ui::art::BuildShowcase(6, mode == 1 || mode == 2);
  runner.Step(1);
  gfx::OffscreenRenderer canvas(720, 1280);
  if (!canvas.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  ui::art::DiceView* die = nullptr;
  if (eng::GameObject* d = eng::GameObject::Find("DieRolling")) die = d->GetComponent<ui::art::DiceView>();
  std::vector<ui::art::MarkerBody*> markers;
  if (mode == 2) markers = show.board->GetComponentsInChildren<ui::art::MarkerBody>();
  ui::Camera* camera = show.board->GetComponent<ui::Camera>();
  int frame = 0;
  double painted = 0, frames = 0;
  for (auto _ : state) {
    if (die && frame % 60 == 0) die->Roll(1 + frame % 6);
    for (auto* m : markers) {
      if (!m->hopping()) m->StartHop(0.35f);
    }
    if (mode == 3 && camera) camera->SetSize(0.75f + 0.25f * std::cos(static_cast<float>(frame) * 0.05f));
    ++frame;
    runner.Step(1);
    canvas.DrawWorld(runner.world());
    painted += canvas.painter().pictureStats().painted;
    ++frames;
  }
  ReportPictures(state, canvas, painted, frames);
}
BENCHMARK(BM_OffscreenAnimatedFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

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
