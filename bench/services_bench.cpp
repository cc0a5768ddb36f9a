// T::Get() of a shared service, the call the game makes hundreds of times a frame: the plain kind and a
// tagged component (the cached choice, in a world of a couple of hundred objects).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "engine/services.h"

namespace {

class PlainService : public eng::Service<PlainService> {
 public:
  int value = 1;
};

class TaggedService : public eng::Component, public eng::Service<TaggedService, "Manager"> {
 public:
  int value = 2;
};

void BM_GetPlain(benchmark::State& state) {
  eng::AppRunner runner;
  for (auto _ : state) benchmark::DoNotOptimize(PlainService::Get()->value);
}
BENCHMARK(BM_GetPlain);

void BM_GetTaggedComponent(benchmark::State& state) {
  eng::AppRunner runner;
  for (int i = 0; i < 200; ++i) eng::GameObject::Create("filler " + std::to_string(i));
  auto o = eng::GameObject::Create("manager");
  o->tag = "Manager";
  o->AddComponent<TaggedService>();
  for (auto _ : state) benchmark::DoNotOptimize(TaggedService::Get()->value);
}
BENCHMARK(BM_GetTaggedComponent);

}  // namespace

BENCHMARK_MAIN();
