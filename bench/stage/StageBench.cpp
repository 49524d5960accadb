// The first instantiation of each stage template in a fresh World holding the first scene, as a
// stage screen makes it,
// beside the same template's second instantiation in that World (warm: everything it uses is
// read). The Worlds are prepared as the program prepares its own, with one asset library for
// the whole run, so what they share is parsed once. Counters: first_us, warm_us per stage and
// their ratio; the label gives the goal.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/GameSetup.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"

namespace {

using Clock = std::chrono::steady_clock;

double InstantiateUs(platform::World& world, const std::string& name, bool& ok) {
  const auto start = Clock::now();
  auto made = world.Service<platform::Resources>().Instantiate(name);
  const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  ok = ok && static_cast<bool>(made);
  if (made) world.DestroyImmediate(**made);
  return us;
}

void StageFirstUse(benchmark::State& state) {
  const std::string name = "Prefabs/Stage/Stage" + std::to_string(state.range(0));
  const auto library = std::make_shared<platform::AssetLibrary>();
  double first = 0.0, warm = 0.0;
  bool ok = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<platform::World>();
    // The stage screen's World: the content prepared and its scene loaded.
    if (!app::PrepareWorld(*world, HAKONIWA_CONTENT_DIR, library) || !world->LoadSceneNow("Main")) {
      state.SkipWithError("the content could not be prepared");
      return;
    }
    state.ResumeTiming();
    first += InstantiateUs(*world, name, ok);
    state.PauseTiming();
    warm += InstantiateUs(*world, name, ok);
    world.reset();
    state.ResumeTiming();
  }
  if (!ok) state.SkipWithError("the stage could not be instantiated");
  const double n = static_cast<double>(state.iterations());
  state.counters["first_us"] = first / n;
  state.counters["warm_us"] = warm / n;
  state.counters["first_vs_warm"] = warm > 0.0 ? first / warm : 0.0;
  state.SetLabel("goal: first_us < 1000");
}
BENCHMARK(StageFirstUse)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond)->Iterations(30);

}  // namespace
