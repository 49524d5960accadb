#pragma once
// The one offscreen window and renderer the render benchmarks share (GL contexts are costly
// to make, and the driver keeps memory of each), and the letterbox of the canvas's own size.

#include <memory>
#include <string>

#include "platform/render/Letterbox.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"

namespace benchkit {

struct Gpu {
  std::unique_ptr<platform::render::Window> window;
  std::unique_ptr<platform::render::Renderer> renderer;
  std::string problem;
  platform::render::Letterbox view =
      platform::render::Letterbox::Fit(platform::ui::Canvas::kReferenceSize, platform::ui::Canvas::kReferenceSize,
                                       platform::ui::Canvas::kReferenceSize);
};

inline Gpu& SharedGpu() {
  static Gpu gpu = [] {
    Gpu g;
    auto window = platform::render::Window::Open({.offscreen = true, .vsync = false});
    if (!window) {
      g.problem = window.Message();
      return g;
    }
    auto renderer = platform::render::Renderer::Create();
    if (!renderer) {
      g.problem = renderer.Message();
      return g;
    }
    g.window = std::move(window.Value());
    g.renderer = std::move(renderer.Value());
    return g;
  }();
  return gpu;
}

}  // namespace benchkit
