#pragma once
// RenderFixture: an offscreen window with a GL 3.3 core context and a renderer, opened once
// per test program, and a fresh World per test. Where no context can be made (no EGL, no GL
// driver) every test that needs one is skipped with the reason.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"

namespace rendertest {

/// RGBA8 pixels, rows top-down, as Renderer::ReadPixels gives them.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  /// Pixel at (x, y) from the top-left; channels 0..255.
  platform::Vec4 At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
  /// The same with y from the bottom, as screen points count.
  platform::Vec4 AtScreen(int x, int y) const { return At(x, height - 1 - y); }
  size_t DistinctColours() const;
};

class RenderFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  /// Draw the World as the window mode does, in a view of `drawable` pixels (the canvas's
  /// size by default) at the offscreen back buffer's bottom-left.
  Picture Render(platform::Vec2 drawable = platform::ui::Canvas::kReferenceSize);

  platform::World& world() { return *m_world; }
  platform::render::Renderer& renderer() { return *Gpu().renderer; }

  std::unique_ptr<platform::World> m_world = std::make_unique<platform::World>();

 private:
  struct Shared {
    std::unique_ptr<platform::render::Window> window;
    std::unique_ptr<platform::render::Renderer> renderer;
    std::string unavailable;
    bool tried = false;
  };
  /// Lives until the process ends and is never destroyed: closing the last GL window unloads
  /// the driver, whose own unfreed allocations a leak checker would then blame on the tests.
  static Shared& Gpu();
};

}  // namespace rendertest
