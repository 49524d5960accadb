// Frame time of a stage screen as a player sees it: stage 1's room, its items and the item
// bar, all canvas images and texts over the Main scene, offscreen at 640 x 1136. Each
// iteration draws the screen and, in the same iteration, a frame that only clears the view
// (the baseline); glFinish makes each frame's work complete inside its timing. Only drawing is
// timed: the World is stepped before the loop, not inside it. Counters: case_ms, clear_ms,
// ratio = case / clear, draw_calls and images of the screen.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/GameSetup.h"
#include "bench/benchkit/SharedGpu.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/graphics/Camera.h"
#include "platform/render/GlApi.h"
#include "platform/render/Renderer.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

using benchkit::Gpu;
using benchkit::SharedGpu;

/// Main with stage 1 loaded and its title put away.
std::unique_ptr<World> StageScreen() {
  auto world = std::make_unique<World>();
  world->GetLog().SetEcho(false);
  if (!app::PrepareWorld(*world, HAKONIWA_CONTENT_DIR) || !world->LoadSceneNow("Main")) return nullptr;
  world->StepFrames(30);
  if (GameObject* title = world->Find("Main/Canvas/Title")) title->SetActive(false);
  world->StepFrames(5);
  return world;
}

double FrameMs(Gpu& gpu, World& world) {
  const auto start = Clock::now();
  gpu.renderer->Render(world, gpu.view);
  glFinish();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_StageScreen(benchmark::State& state) {
  Gpu& gpu = SharedGpu();
  if (!gpu.renderer) {
    state.SkipWithError(("no OpenGL 3.3 core context: " + gpu.problem).c_str());
    return;
  }
  auto screen = StageScreen();
  if (!screen) {
    state.SkipWithError("the Main scene did not load");
    return;
  }
  World baseline;
  baseline.CreateObject("Camera").SetTag("MainCamera");
  baseline.Find("Camera")->AddComponent<Camera>();
  for (int i = 0; i < 10; ++i) {
    FrameMs(gpu, *screen);
    FrameMs(gpu, baseline);
  }
  FrameMs(gpu, *screen);
  const auto& drawn = gpu.renderer->LastFrame();
  state.counters["images"] = drawn.ui.images;
  state.counters["draw_calls"] = static_cast<double>(drawn.ui.drawCalls);
  FrameMs(gpu, baseline);
  double caseMs = 0.0, clearMs = 0.0;
  for (auto _ : state) {
    const double c = FrameMs(gpu, *screen);
    clearMs += FrameMs(gpu, baseline);
    caseMs += c;
    state.SetIterationTime(c / 1000.0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["case_ms"] = caseMs / n;
  state.counters["clear_ms"] = clearMs / n;
  state.counters["ratio"] = clearMs > 0.0 ? caseMs / clearMs : 0.0;
}

BENCHMARK(BM_StageScreen)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
