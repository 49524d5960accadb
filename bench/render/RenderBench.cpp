// Frame time of the renderer on the machine's GL driver (Mesa's software rasteriser on the
// build machines), offscreen at the canvas's 640 x 1136. Each case draws its scene and, in the
// same iteration, a frame that only clears the view (the baseline: what any frame costs the
// driver); glFinish makes each frame's work complete inside its timing. Counters: case_ms and
// clear_ms per frame, ratio = case / clear.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "bench/benchkit/SharedGpu.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/core/World.h"
#include "platform/render/GlApi.h"
#include "platform/render/Letterbox.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

using benchkit::Gpu;
using benchkit::SharedGpu;

void AddCamera(World& world) {
  GameObject& eye = world.CreateObject("Camera");
  eye.SetTag("MainCamera");
  eye.GetTransform().SetPosition({0, 8, -22});
  eye.GetTransform().SetEulerAngles({18, 0, 0});
  eye.AddComponent<Camera>();
}

/// About 200 meshes on a 14 x 14 grid: cubes, spheres, capsules and cylinders, every tenth
/// see-through, under a sun and two point lights.
void AddMeshes(World& world) {
  const PrimitiveType kinds[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                 PrimitiveType::Cylinder};
  int n = 0;
  for (int i = 0; i < 14; ++i) {
    for (int j = 0; j < 14; ++j, ++n) {
      GameObject& go = world.CreateObject("Mesh");
      go.GetTransform().SetPosition({i * 1.6f - 10.4f, 0.5f, j * 1.6f - 6.0f});
      go.GetTransform().SetEulerAngles({0, n * 17.0f, 0});
      auto& mesh = go.AddComponent<MeshRenderer>(kinds[n % 4]);
      mesh.SetMaterial({{0.3f + 0.05f * (i % 10), 0.5f, 0.3f + 0.05f * (j % 10), 0.6f}, "", n % 10 == 0});
    }
  }
  GameObject& floor = world.CreateObject("Floor");
  floor.GetTransform().SetLocalScale({3, 1, 3});
  floor.AddComponent<MeshRenderer>(PrimitiveType::Plane);
  world.CreateObject("Sun").AddComponent<Light>();
  for (float x : {-6.0f, 6.0f}) {
    GameObject& lamp = world.CreateObject("Lamp");
    lamp.GetTransform().SetPosition({x, 3, 2});
    lamp.AddComponent<Light>().SetType(LightType::Point);
  }
}

/// A canvas like a stage screen's: a bar, 16 images and 8 Japanese labels.
void AddCanvas(World& world) {
  GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<ui::Canvas>();
  for (int i = 0; i < 24; ++i) {
    GameObject& go = world.CreateObject("Element", &canvas.GetTransform());
    auto& rect = ui::RectTransform::Of(go);
    rect.SetSizeDelta({140, 60});
    rect.SetAnchoredPosition({(i % 4) * 150.0f - 225.0f, (i / 4) * 100.0f - 300.0f});
    if (i % 3 == 2) {
      go.AddComponent<ui::Text>("ステージ" + std::to_string(i)).SetFontSize(28);
    } else {
      go.AddComponent<ui::Image>().SetColor({0.9f, 0.7f, 0.2f, 1.0f});
    }
  }
}

// Processor time of the whole process so far, milliseconds.
double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double FrameMs(Gpu& gpu, World& world) {
  const auto start = Clock::now();
  gpu.renderer->Render(world, gpu.view);
  glFinish();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void RunCase(benchmark::State& state, bool meshes, bool canvas) {
  Gpu& gpu = SharedGpu();
  if (!gpu.renderer) {
    state.SkipWithError(("no OpenGL 3.3 core context: " + gpu.problem).c_str());
    return;
  }
  World baseline;
  AddCamera(baseline);
  World scene;
  AddCamera(scene);
  if (meshes) AddMeshes(scene);
  if (canvas) AddCanvas(scene);
  // Warm up before measuring: meshes uploaded, texts drawn, the driver's shader variants built
  // and its threads running, so the loop measures steady frames.
  for (int i = 0; i < 10; ++i) {
    FrameMs(gpu, scene);
    FrameMs(gpu, baseline);
  }
  FrameMs(gpu, scene);
  const auto& drawn = gpu.renderer->LastFrame();
  state.counters["meshes"] = drawn.scene.opaque + drawn.scene.transparent;
  state.counters["ui"] = drawn.ui.images + drawn.ui.texts;
  state.counters["triangles"] = static_cast<double>(drawn.scene.triangles);
  FrameMs(gpu, baseline);
  double caseMs = 0.0, clearMs = 0.0, cpuMs = 0.0, minMs = 1e9;
  for (auto _ : state) {
    const double cpuStart = ProcessCpuMs();
    const double c = FrameMs(gpu, scene);
    cpuMs += ProcessCpuMs() - cpuStart;
    minMs = std::min(minMs, c);
    clearMs += FrameMs(gpu, baseline);
    caseMs += c;
    state.SetIterationTime(c / 1000.0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["case_ms"] = caseMs / n;
  state.counters["clear_ms"] = clearMs / n;
  state.counters["case_cpu_ms"] = cpuMs / n;
  state.counters["case_min_ms"] = n > 0.0 ? minMs : 0.0;
  state.counters["ratio"] = clearMs > 0.0 ? caseMs / clearMs : 0.0;
  if (meshes) state.SetLabel("goal: case_ms <= 16.7 (60 fps) with LP_NUM_THREADS=2");
}

void BM_ClearOnly(benchmark::State& state) { RunCase(state, false, false); }
void BM_Meshes200(benchmark::State& state) { RunCase(state, true, false); }
void BM_Meshes200WithCanvas(benchmark::State& state) { RunCase(state, true, true); }

BENCHMARK(BM_ClearOnly)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Meshes200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Meshes200WithCanvas)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
