#include "platform/render/Renderer.h"

// The program's one stb_image_write implementation.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/World.h"
#include "platform/render/FontLocator.h"
#include "platform/render/GlApi.h"
#include "platform/render/Shaders.h"

namespace platform::render {

namespace {

// The software GL driver bins each frame's triangles in memory it allocates as the frame is
// drawn (megabytes of it for a busy scene) and frees when the frame is done. glibc gives
// freed memory at the top of its heap back to the system once it passes a threshold, so the
// next frame page-faults it all in again: a third of the drawing thread's time at 200 meshes.
// The heap keeps that much instead.
void KeepFrameMemory() {
#if defined(__GLIBC__)
  constexpr int kKeptBytes = 64 << 20;
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
#endif
}

}  // namespace

Result<std::unique_ptr<Renderer>> Renderer::Create(const RendererSettings& settings) {
  KeepFrameMemory();
  auto flat = GlProgram::Build(shaders::kFlatVertex, shaders::kFlatFragment, "flat");
  if (!flat) return flat.GetError();
  auto flatPlain = GlProgram::Build(shaders::kFlatVertex, shaders::kFlatPlainFragment, "flat plain");
  if (!flatPlain) return flatPlain.GetError();
  // The lit variants a scene lit by the sun alone uses, built now so a shader that does not
  // compile fails here rather than in the middle of a frame.
  LitPrograms lit;
  for (const bool textured : {false, true}) {
    for (const bool flatFaces : {false, true}) {
      if (auto program = lit.Get({1, 0, textured, flatFaces}); !program) return program.GetError();
    }
  }

  std::unique_ptr<Renderer> renderer(new Renderer());
  renderer->m_settings = settings;
  renderer->m_context = std::make_unique<DrawContext>(std::move(flat.Value()), std::move(flatPlain.Value()));
  DrawContext& context = *renderer->m_context;
  std::vector<std::filesystem::path> candidates;
  if (!settings.fontFile.empty()) {
    candidates.push_back(settings.fontFile);
  } else {
    candidates = DefaultFontCandidates();
  }
  if (auto font = context.rasterizer.PickJapaneseFont(candidates)) {
    context.defaultFont = *font;
  } else {
    renderer->m_fontProblem = font.Message();
  }
  renderer->m_scene = std::make_unique<SceneDrawer>(context, std::move(lit));
  renderer->m_ui = std::make_unique<UiDrawer>(context);
  return renderer;
}

Renderer::~Renderer() = default;

const std::filesystem::path& Renderer::Font() const { return m_context->defaultFont; }

void Renderer::Render(World& world, const Letterbox& view) {
  m_lastView = view;
  m_stats = {};
  const int drawableWidth = std::max(1, view.drawableWidth);
  const int drawableHeight = std::max(1, view.drawableHeight);
  if (!m_fontProblem.empty()) m_context->ReportOnce(world.GetLog(), "Renderer: " + m_fontProblem);

  // Bars.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, drawableWidth, drawableHeight);
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The view.
  glViewport(view.x, view.y, view.width, view.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(view.x, view.y, view.width, view.height);
  const Color clear = SceneDrawer::ClearColor(world).value_or(m_settings.noCameraColor);
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  m_stats.hadCamera = m_scene->Draw(world, view.width, view.height, m_settings.ambient);
  m_stats.scene = m_scene->Stats();
  m_ui->Draw(world);
  m_stats.ui = m_ui->Stats();

  // Developer text at a size that reads on any window: about 2 % of the view's height.
  const int overlaySize = std::max(12, static_cast<int>(static_cast<float>(view.height) * 0.018f));
  m_ui->DrawOverlay(view.ScreenSize(), m_overlay.lines, m_overlay.corner, overlaySize, world.GetLog());

  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  m_context->texts.EndFrame();
}

std::vector<uint8_t> Renderer::ReadPixels(int& width, int& height) const {
  glDisable(GL_SCISSOR_TEST);
  width = std::max(1, m_lastView.drawableWidth);
  height = std::max(1, m_lastView.drawableHeight);
  std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> topDown(bottomUp.size());
  for (int y = 0; y < height; ++y) {
    std::copy_n(bottomUp.data() + row * static_cast<size_t>(height - 1 - y), row, topDown.data() + row * static_cast<size_t>(y));
  }
  // The picture is opaque whatever blending left in the alpha channel.
  for (size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
  return topDown;
}

Result<void> Renderer::WritePng(const std::filesystem::path& file) const {
  int width = 0, height = 0;
  const std::vector<uint8_t> pixels = ReadPixels(width, height);
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  if (!stbi_write_png(file.string().c_str(), width, height, 4, pixels.data(), width * 4)) {
    return MakeError("cannot write the picture '" + file.string() + "'");
  }
  return {};
}

}  // namespace platform::render
