#include "tests/platform/render/RenderFixture.h"

#include <set>

#include "platform/render/Letterbox.h"

namespace rendertest {

size_t Picture::DistinctColours() const {
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    colours.insert(static_cast<uint32_t>(rgba[i]) << 16 | static_cast<uint32_t>(rgba[i + 1]) << 8 | rgba[i + 2]);
  }
  return colours.size();
}

RenderFixture::Shared& RenderFixture::Gpu() {
  static Shared& shared = *new Shared();
  return shared;
}

void RenderFixture::SetUpTestSuite() {
  Shared& gpu = Gpu();
  if (gpu.tried) return;
  gpu.tried = true;
  // Tests never need a display: the offscreen driver draws through EGL into a hidden buffer.
  platform::render::WindowSettings settings;
  settings.offscreen = true;
  settings.width = 1000;
  settings.height = 1136;
  auto window = platform::render::Window::Open(settings);
  if (!window) {
    gpu.unavailable = window.Message();
    return;
  }
  gpu.window = std::move(window.Value());
  auto renderer = platform::render::Renderer::Create();
  if (!renderer) {
    gpu.unavailable = renderer.Message();
    return;
  }
  gpu.renderer = std::move(renderer.Value());
}

void RenderFixture::TearDownTestSuite() {}

void RenderFixture::SetUp() {
  Shared& gpu = Gpu();
  // A machine without the context skips; a renderer that cannot start on a context it has
  // (a shader that does not compile) is a fault of the renderer, not of the machine.
  if (!gpu.window) GTEST_SKIP() << "no OpenGL 3.3 core context on this machine: " << gpu.unavailable;
  ASSERT_TRUE(gpu.renderer) << "the renderer does not start: " << gpu.unavailable;
  gpu.window->MakeCurrent();  // a test may have run a window of its own
  m_world->SetDrawn(true);
}

Picture RenderFixture::Render(platform::Vec2 drawable) {
  // The back buffer is 1000 x 1136; a smaller drawable uses its bottom-left part.
  const auto view = platform::render::Letterbox::Fit(drawable, drawable, platform::ui::Canvas::kReferenceSize);
  Gpu().renderer->Render(*m_world, view);
  Picture picture;
  picture.rgba = Gpu().renderer->ReadPixels(picture.width, picture.height);
  return picture;
}

}  // namespace rendertest
