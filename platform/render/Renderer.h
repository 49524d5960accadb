#pragma once
// Renderer: draws one frame of a World into the current GL back buffer. It reads the scene and
// never writes it: the main camera (pose, field of view, clip planes, clear colour), mesh
// renderers with their materials, lights, 3D texts, the frame's debug shapes, then the UI
// canvases (UiService::DrawList) and the developer overlay. The view is letterboxed to the
// canvas's portrait shape (Letterbox.h); the bars are black.
//
//   auto window = platform::render::Window::Open({});
//   auto renderer = platform::render::Renderer::Create({});
//   renderer->Render(world, letterbox);   // in the frame's render phase (RenderPhase.h)
//   renderer->WritePng("shot.png");        // before Window::Present
//   window->Present();

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/render/Letterbox.h"
#include "platform/render/SceneDrawer.h"
#include "platform/render/UiDrawer.h"

namespace platform {
class World;
}

namespace platform::render {

struct RendererSettings {
  /// Font for texts that name none (a Japanese font); empty: DefaultFontCandidates().
  std::filesystem::path fontFile;
  /// Light every surface gets, whatever the lights.
  Color ambient{0.35f, 0.35f, 0.38f, 1.0f};
  /// What the view shows when the scene has no main camera.
  Color noCameraColor{0.08f, 0.08f, 0.1f, 1.0f};
};

/// Developer text drawn over the frame: lines at the top-left, one line at the top-right.
struct OverlayText {
  std::vector<std::string> lines;
  std::string corner;
};

struct FrameStats {
  SceneStats scene;
  UiStats ui;
  bool hadCamera = false;
};

class Renderer {
 public:
  /// Needs the window's context to be current. Fails when the shaders do not build. A
  /// missing font is not fatal: texts are left out and the reason is in FontProblem().
  static Result<std::unique_ptr<Renderer>> Create(const RendererSettings& settings = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draw `world` with its view at `view` of the drawable.
  void Render(World& world, const Letterbox& view);
  void SetOverlay(OverlayText overlay) { m_overlay = std::move(overlay); }

  /// Write the back buffer as drawn by the last Render (the whole drawable, bars included) to
  /// a PNG file. Call before the window presents.
  Result<void> WritePng(const std::filesystem::path& file) const;
  /// The back buffer's RGBA pixels, rows top-down.
  std::vector<uint8_t> ReadPixels(int& width, int& height) const;

  const FrameStats& LastFrame() const { return m_stats; }
  const std::filesystem::path& Font() const;
  /// Why there is no font (empty when there is one).
  const std::string& FontProblem() const { return m_fontProblem; }

 private:
  Renderer() = default;

  RendererSettings m_settings;
  std::unique_ptr<DrawContext> m_context;
  std::unique_ptr<SceneDrawer> m_scene;
  std::unique_ptr<UiDrawer> m_ui;
  OverlayText m_overlay;
  FrameStats m_stats;
  Letterbox m_lastView;
  std::string m_fontProblem;
};

}  // namespace platform::render
