#pragma once
// Window: the program's SDL2 window with an OpenGL 3.3 core context (ES 3.0 in a browser),
// and the device events it receives, translated to engine terms (WindowEvent). An offscreen window has no display: it
// renders through EGL into a back buffer that is only read (screenshots, tests).
//
// SDL's video subsystem is started by Open and stopped with the last window.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/input/Key.h"

struct SDL_Window;

namespace platform::render {

struct WindowSettings {
  std::string title = "Hakoniwa";
  /// Client size in window units; 0: a portrait window that fits the display.
  int width = 0;
  int height = 0;
  /// No display: SDL's offscreen driver, the window hidden, the back buffer read by WritePng.
  bool offscreen = false;
  bool resizable = true;
  /// Wait for the display's refresh on each present.
  bool vsync = true;
};

/// A device event in engine terms. Window positions are window units, origin top-left.
struct WindowEvent {
  enum class Kind {
    Quit,         ///< the window was closed
    Resized,      ///< the drawable size changed
    Minimized,
    Restored,
    KeyDown,      ///< first press only; auto-repeat is dropped
    KeyUp,
    MouseDown,
    MouseUp,
    MouseMove,
    MouseWheel,
    TextInput,    ///< UTF-8 text typed (after the keyboard layout and input method)
  };
  Kind kind = Kind::Quit;
  Key key = Key::Count;
  MouseButton button = MouseButton::Left;
  Vec2 position{0.0f};
  /// Mouse motion in window units (the only data while the cursor is locked); wheel steps.
  Vec2 delta{0.0f};
  std::string text;
};

class Window {
 public:
  /// Open the window and make its GL context current. Fails with SDL's reason when no video
  /// driver or no 3.3 core (browser: ES 3.0) context is available.
  static Result<std::unique_ptr<Window>> Open(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool Offscreen() const { return m_offscreen; }
  /// Window units (what mouse positions are in).
  Vec2 Size() const;
  /// Pixels of the GL back buffer (larger than Size on high-density displays).
  Vec2 DrawableSize() const;

  /// Take every pending event (never blocks), appending to `out`.
  void PollEvents(std::vector<WindowEvent>& out);
  /// Block up to `milliseconds` for the next event (a minimised window idles this way).
  void WaitEvents(int milliseconds, std::vector<WindowEvent>& out);
  /// Show the back buffer. Read it (Renderer::WritePng) before this.
  void Present();
  /// Make this window's GL context the current one (another window's may have been).
  void MakeCurrent();

  /// Hold the cursor in the window and report motion only, or let it go.
  void SetCursorLocked(bool locked);
  void SetCursorVisible(bool visible);

  /// The SDL video driver in use ("x11", "wayland", "offscreen").
  std::string DriverName() const;
  /// "4.5 (Core Profile) Mesa ... | llvmpipe ..."
  std::string GlDescription() const;

 private:
  Window() = default;
  void Translate(const void* sdlEvent, std::vector<WindowEvent>& out);

  struct WindowDeleter {
    void operator()(SDL_Window* window) const;
  };
  struct ContextDeleter {
    void operator()(void* context) const;
  };
  // Destroyed in reverse order: the context, then its window, then SDL's video subsystem.
  std::shared_ptr<void> m_video;
  std::unique_ptr<SDL_Window, WindowDeleter> m_window;
  std::unique_ptr<void, ContextDeleter> m_context;
  bool m_offscreen = false;
  bool m_cursorLocked = false;
  bool m_cursorVisible = true;
};

/// SDL's key code for an engine key is looked up by scancode, so the positions of WASD stay
/// the same on every layout. Key::Count when the scancode has no engine key.
Key KeyFromScancode(int scancode);

}  // namespace platform::render
