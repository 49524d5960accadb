#include "app/GameWindow.h"

#include <chrono>
#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/DebugOverlay.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/RenderPhase.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiService.h"

namespace app {

using platform::render::WindowEvent;

bool ReturnToMenuOnEscape(platform::World& world, const WindowEvent& event) {
  if (event.kind != WindowEvent::Kind::KeyDown || event.key != platform::Key::Escape) return false;
  if (world.ActiveSceneName() == kMenuScene) return false;
  world.LoadScene(kMenuScene);
  return true;
}

platform::Result<std::unique_ptr<GameWindow>> GameWindow::Open(platform::World& world, Mode mode,
                                                               const std::filesystem::path& fontFile) {
  std::unique_ptr<GameWindow> game(new GameWindow(world, mode));
  platform::render::WindowSettings settings;
  settings.offscreen = mode == Mode::Capture;
  settings.vsync = mode != Mode::Capture;
  auto window = platform::render::Window::Open(settings);
  if (!window) return window.GetError();
  game->m_window = std::move(window.Value());
  if (mode != Mode::Capture && game->m_window->DriverName() == "offscreen") {
    return platform::MakeError("no display to open a window on");
  }
  auto renderer = platform::render::Renderer::Create({.fontFile = fontFile});
  if (!renderer) return renderer.GetError();
  game->m_renderer = std::move(renderer.Value());
  if (!game->m_renderer->FontProblem().empty()) world.GetLog().Error("Renderer: " + game->m_renderer->FontProblem());
  game->UpdateLetterbox();
  world.Service<platform::render::RenderPhase>().SetDraw([raw = game.get()] { raw->DrawFrame(); });
  world.SetDrawn(true);
  return game;
}

GameWindow::~GameWindow() {
  m_world->Service<platform::render::RenderPhase>().ClearDraw();
  m_world->SetDrawn(false);
}

void GameWindow::UpdateLetterbox() {
  m_letterbox = platform::render::Letterbox::Fit(m_window->DrawableSize(), m_window->Size(),
                                                 platform::ui::Canvas::kReferenceSize);
  m_bridge.SetLetterbox(m_letterbox);
  // The simulation keeps the canvas's own size as its screen whatever the window's shape, so
  // a stage plays exactly as it does headless (world positions under the canvas, scripted walk
  // points); the renderer scales the view into the letterbox and the input bridge maps back.
}

void GameWindow::DrawFrame() {
  if (m_closed || m_skipDraw) return;
  if (m_mode == Mode::Interactive) {
    // The frame time is a developer's readout: it shows with the rest of the debug overlay
    // (F3) and otherwise stays off the screen, where it covered the corner's back button.
    if (m_showOverlay) {
      char corner[64];
      std::snprintf(corner, sizeof(corner), "%.1f ms  %.0f fps", m_frameSeconds * 1000.0,
                    m_frameSeconds > 0.0 ? 1.0 / m_frameSeconds : 0.0);
      m_renderer->SetOverlay({DebugOverlayLines(*m_world), corner});
    } else {
      m_renderer->SetOverlay({});
    }
  }
  m_renderer->Render(*m_world, m_letterbox);
  if (m_mode == Mode::Capture) return;
  m_window->Present();
  if (m_mode == Mode::Watch) {
    // Keep the window alive while the script runs; the player's input stays out of it.
    std::vector<WindowEvent> events;
    if (!Pump(events)) m_closed = true;
  }
}

bool GameWindow::Pump(std::vector<WindowEvent>& events) {
  m_window->PollEvents(events);
  bool open = true;
  for (const WindowEvent& event : events) {
    if (event.kind == WindowEvent::Kind::Quit) open = false;
    if (event.kind == WindowEvent::Kind::Resized) UpdateLetterbox();
  }
  return open;
}

void GameWindow::RunInteractive(int frames) {
  m_framesLeft = frames;
  m_last = Clock::now();
  RunLoop([this] { return InteractiveFrame(); });
}

void GameWindow::RunScripted(PlayRun& run, int speed, std::function<void()> finished) {
  RunLoop([this, &run, speed, finished = std::move(finished)] {
    std::vector<WindowEvent> events;
    const bool open = Pump(events);
    // Touches and clicks reach the game too, so a page's test can touch it while a script waits.
    for (const WindowEvent& event : events) m_bridge.Apply(event);
    bool going = open;
    for (int i = 0; going && i < speed; ++i) {
      m_skipDraw = i + 1 < speed;
      going = run.Advance();
    }
    m_skipDraw = false;
    if (going) return true;
    finished();
    return false;
  });
}

void GameWindow::RunLoop(std::function<bool()> frame) {
#ifdef __EMSCRIPTEN__
  // A page must hand control back to the browser after each frame: the browser calls the frame
  // at its display's rate. This call does not return; the caller's objects stay alive.
  m_frame = std::move(frame);
  emscripten_set_main_loop_arg(
      [](void* self) {
        auto* window = static_cast<GameWindow*>(self);
        const double start = emscripten_get_now();
        if (!window->m_frame()) emscripten_cancel_main_loop();
        window->ReportFrameTimes(emscripten_get_now() - start);
      },
      this, 0, true);
#else
  while (frame()) {
  }
#endif
}

void GameWindow::ReportFrameTimes(double milliseconds) {
  // The page's own figures: when the first picture was up (milliseconds since the page started
  // loading), then the mean time a frame takes to compute and draw, every few seconds.
  ++m_framesTimed;
  m_frameWork += milliseconds;
#ifdef __EMSCRIPTEN__
  if (m_framesTimed == 1) std::printf("first frame at %.0f ms\n", emscripten_get_now());
#endif
  if (m_framesTimed % kFramesPerReport == 0) {
    std::printf("frame time %.2f ms (mean of %d frames)\n", m_frameWork / kFramesPerReport, kFramesPerReport);
    m_frameWork = 0.0;
  }
  std::fflush(stdout);
}

bool GameWindow::InteractiveFrame() {
  auto& application = m_world->Service<platform::Application>();
  auto& input = m_world->Service<platform::Input>();
  if (m_framesLeft == 0) return false;
  std::vector<WindowEvent> events;
#ifndef __EMSCRIPTEN__
  // A browser stops calling the frames of a hidden page by itself.
  if (application.IsPaused()) m_window->WaitEvents(100, events);
#endif
  if (!Pump(events)) return false;
  for (const WindowEvent& event : events) {
    if (event.kind == WindowEvent::Kind::KeyDown && event.key == platform::Key::F3) m_showOverlay = !m_showOverlay;
    ReturnToMenuOnEscape(*m_world, event);
    m_bridge.Apply(event);
  }
  const Clock::time_point now = Clock::now();
  const double seconds = std::chrono::duration<double>(now - m_last).count();
  m_last = now;
  if (application.IsPaused()) return true;  // a minimised window runs no frames
  m_frameSeconds += (seconds - m_frameSeconds) * 0.1;
  m_window->SetCursorLocked(input.CursorLock() == platform::CursorLockMode::Locked);
  m_window->SetCursorVisible(input.CursorVisible());
  m_world->Step(static_cast<float>(seconds));
  if (m_framesLeft > 0) --m_framesLeft;
  return true;
}

}  // namespace app
