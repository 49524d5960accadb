#include "tests/render/RenderFixture.h"

#include <set>

#include "platform/render/Letterbox.h"

namespace rendertest {

std::unique_ptr<platform::render::Window> RenderFixture::s_window;
std::unique_ptr<platform::render::Renderer> RenderFixture::s_renderer;
std::string RenderFixture::s_unavailable;

size_t Picture::DistinctColours() const {
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    colours.insert(static_cast<uint32_t>(rgba[i]) << 16 | static_cast<uint32_t>(rgba[i + 1]) << 8 | rgba[i + 2]);
  }
  return colours.size();
}

void RenderFixture::SetUpTestSuite() {
  if (s_window || !s_unavailable.empty()) return;
  // Tests never need a display: the offscreen driver draws through EGL into a hidden buffer.
  platform::render::WindowSettings settings;
  settings.offscreen = true;
  settings.width = 1000;
  settings.height = 1136;
  auto window = platform::render::Window::Open(settings);
  if (!window) {
    s_unavailable = window.Message();
    return;
  }
  auto renderer = platform::render::Renderer::Create();
  if (!renderer) {
    s_unavailable = renderer.Message();
    return;
  }
  s_window = std::move(window.Value());
  s_renderer = std::move(renderer.Value());
}

void RenderFixture::TearDownTestSuite() {}

void RenderFixture::SetUp() {
  if (!s_unavailable.empty()) GTEST_SKIP() << "no OpenGL 3.3 core context on this machine: " << s_unavailable;
  s_window->MakeCurrent();  // a test may have run a window of its own
}

Picture RenderFixture::Render(platform::Vec2 drawable) {
  // The back buffer is 1000 x 1136; a smaller drawable uses its bottom-left part.
  const auto view = platform::render::Letterbox::Fit(drawable, drawable, platform::ui::Canvas::kReferenceSize);
  s_renderer->Render(*m_world, view);
  Picture picture;
  picture.rgba = s_renderer->ReadPixels(picture.width, picture.height);
  return picture;
}

}  // namespace rendertest
