#pragma once
// GameWindow: the program's window mode. It opens the window and the renderer, draws each
// frame of the World in the frame's render phase, and carries the window's input into the
// World. Three uses:
//   - Interactive: a visible window at the display's rate; device input drives the game.
//   - Watch: a visible window that shows a play script's run; device input is ignored.
//   - Capture: an offscreen window of the canvas's size for --screenshot; nothing is shown.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayScript.h"
#include "platform/core/Result.h"
#include "platform/render/InputBridge.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace platform {
class World;
}

namespace app {

/// The scene Escape and the on-screen back buttons lead to.
inline constexpr const char* kMenuScene = "Menu";

/// Escape in a window: back to the Menu from any other scene (loaded at the end of the frame).
/// True when it asked for the Menu.
bool ReturnToMenuOnEscape(platform::World& world, const platform::render::WindowEvent& event);

class GameWindow {
 public:
  enum class Mode { Interactive, Watch, Capture };

  /// Fails when no window or GL 3.3 core context can be had (the message says why).
  static platform::Result<std::unique_ptr<GameWindow>> Open(platform::World& world, Mode mode,
                                                            const std::filesystem::path& fontFile);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  /// Run frames at the display's rate with real frame times until the window closes or
  /// `frames` frames have run (all when negative). Minimised, the World is paused and idles.
  /// In a browser this returns at once and the browser runs the frames.
  void RunInteractive(int frames);
  /// Run a play script `speed` frames per displayed frame (a browser's, where a script cannot
  /// run in one go), drawing the last; the window's touches and clicks reach the game meanwhile. `finished` is called
  /// when the script has ended or the window closed. `run` must outlive the frames. In a
  /// browser this returns at once.
  void RunScripted(PlayRun& run, int speed, std::function<void()> finished);
  /// Write the last drawn frame (Capture, or any mode before it presents).
  platform::Result<void> WritePng(const std::filesystem::path& file) const { return m_renderer->WritePng(file); }

  platform::render::Window& GetWindow() { return *m_window; }
  platform::render::Renderer& GetRenderer() { return *m_renderer; }

 private:
  GameWindow(platform::World& world, Mode mode) : m_world(&world), m_mode(mode), m_bridge(world) {}
  using Clock = std::chrono::steady_clock;
  void UpdateLetterbox();
  void DrawFrame();
  /// Call `frame` once per displayed frame until it returns false.
  void RunLoop(std::function<bool()> frame);
  /// One frame of RunInteractive; false once it is over.
  bool InteractiveFrame();
  /// Log when the first frame was shown and, now and then, the mean frame time (a browser's).
  void ReportFrameTimes(double milliseconds);
  static constexpr int kFramesPerReport = 120;
  /// Take the window's events; false once it was closed.
  bool Pump(std::vector<platform::render::WindowEvent>& events);

  platform::World* m_world;
  Mode m_mode;
  std::unique_ptr<platform::render::Window> m_window;
  std::unique_ptr<platform::render::Renderer> m_renderer;
  platform::render::InputBridge m_bridge;
  platform::render::Letterbox m_letterbox;
  bool m_closed = false;
  /// Frames run but not shown (a fast play script) are not drawn.
  bool m_skipDraw = false;
  bool m_showOverlay = false;
  /// Smoothed real frame time, seconds.
  double m_frameSeconds = 1.0 / 60.0;
  int m_framesLeft = -1;
  Clock::time_point m_last;
  int m_framesTimed = 0;
  double m_frameWork = 0.0;
  std::function<bool()> m_frame;
};

}  // namespace app
