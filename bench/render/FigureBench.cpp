// Frame time of the Playground with the character drawn as its jointed figure (and its soft
// shadow) against the same course with the plain capsule the character used to be, in the
// same run: each iteration steps and draws one frame of each World, offscreen at 640 x 1136,
// glFinish inside the timing. Counters: figure_ms, capsule_ms per frame (simulation and
// drawing), ratio = figure / capsule (the figure is meant to stay within 1.5).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/GameSetup.h"
#include "character/BlobShadow.h"
#include "character/Mannequin.h"
#include "bench/benchkit/SharedGpu.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/GlApi.h"
#include "platform/render/Letterbox.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

using benchkit::Gpu;
using benchkit::SharedGpu;

/// The Playground with its character running in circles (so the rig, the figure and the
/// shadow all have work every frame).
std::unique_ptr<World> Playground() {
  auto world = std::make_unique<World>();
  world->GetLog().SetEcho(false);
  world->SetDrawn(true);
  if (!app::PrepareWorld(*world, HAKONIWA_CONTENT_DIR) || !world->LoadSceneNow("Playground")) return nullptr;
  world->Service<Input>().SetAxis("Horizontal", 0.6f);
  world->Service<Input>().SetAxis("Vertical", 1.0f);
  world->StepFrames(30);
  return world;
}

/// Back to the capsule: the figure's parts and the shadow off, a capsule body on.
void UseCapsule(World& world) {
  GameObject* player = world.FindWithTag("Player");
  if (!player) return;
  for (auto* mannequin : player->GetComponents<game::Mannequin>()) mannequin->SetEnabled(false);
  for (auto* shadow : player->GetComponents<game::BlobShadow>()) shadow->SetEnabled(false);
  for (MeshRenderer* part : player->GetComponentsInChildren<MeshRenderer>(true)) part->SetEnabled(false);
  GameObject& body = world.CreateObject("Body", &player->GetTransform());
  body.GetTransform().SetLocalPosition({0, 0.9f, 0});
  body.GetTransform().SetLocalScale({0.6f, 0.9f, 0.6f});
  body.AddComponent<MeshRenderer>(PrimitiveType::Capsule);
}

double FrameMs(Gpu& gpu, World& world) {
  const auto start = Clock::now();
  world.Step(1.0f / 60.0f);
  gpu.renderer->Render(world, gpu.view);
  glFinish();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_PlaygroundFigureAgainstCapsule(benchmark::State& state) {
  Gpu& gpu = SharedGpu();
  if (!gpu.renderer) {
    state.SkipWithError(("no OpenGL 3.3 core context: " + gpu.problem).c_str());
    return;
  }
  auto figure = Playground();
  auto capsule = Playground();
  if (!figure || !capsule) {
    state.SkipWithError("the Playground did not load");
    return;
  }
  UseCapsule(*capsule);
  FrameMs(gpu, *figure);
  FrameMs(gpu, *capsule);
  const auto& drawn = gpu.renderer->LastFrame();
  state.counters["capsule_meshes"] = drawn.scene.opaque + drawn.scene.transparent;
  double figureMs = 0.0, capsuleMs = 0.0;
  for (auto _ : state) {
    const double f = FrameMs(gpu, *figure);
    capsuleMs += FrameMs(gpu, *capsule);
    figureMs += f;
    state.SetIterationTime(f / 1000.0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["figure_ms"] = figureMs / n;
  state.counters["capsule_ms"] = capsuleMs / n;
  state.counters["ratio"] = capsuleMs > 0.0 ? figureMs / capsuleMs : 0.0;
}

BENCHMARK(BM_PlaygroundFigureAgainstCapsule)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
