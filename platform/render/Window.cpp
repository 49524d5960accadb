/*
 * Opens an SDL window with a GL context and turns SDL's event queue into WindowEvents. Open builds
 * in a fixed order: video subsystem, GL attributes, window, context, swap interval, each step
 * relying on the one before. PollEvents and WaitEvents both pass what they take from the queue
 * through Translate, which drops whatever has no counterpart here and uses KeyFromScancode for
 * keys. The cursor setters remember their last value and call SDL only on a change.
 */
#include "platform/render/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/GlApi.h"
#include "platform/ui/Canvas.h"

namespace platform::render {

namespace {

// The renderer draws with what GL 3.3 core and GL ES 3.0 share: a browser gives WebGL2, which
// is ES 3.0; the desktop gives 3.3 core.
#ifdef __EMSCRIPTEN__
constexpr int kContextMajor = 3;
constexpr int kContextMinor = 0;
constexpr int kContextProfile = SDL_GL_CONTEXT_PROFILE_ES;
constexpr const char* kContextName = "OpenGL ES 3.0";
#else
constexpr int kContextMajor = 3;
constexpr int kContextMinor = 3;
constexpr int kContextProfile = SDL_GL_CONTEXT_PROFILE_CORE;
// Used only in Open's error text, so it has to be kept in step with the three values above, which
// are what is really requested.
constexpr const char* kContextName = "OpenGL 3.3 core";
#endif

// SDL's video subsystem, started with the first window and stopped with the last.
std::shared_ptr<void> AcquireVideo(bool offscreen, std::string& error) {
  // SDL picks its driver when the subsystem starts, so the hint has to come before the init call.
  // If video is already running, the driver stays as it is.
  if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // The pointer is a mere non-null token that is never dereferenced; null would read as failure in
  // Open. What matters is the deleter: SDL counts subsystem starts, so each successful start here
  // is paired with one quit, and video stops when the count reaches zero.
  return std::shared_ptr<void>(reinterpret_cast<void*>(1), [](void*) { SDL_QuitSubSystem(SDL_INIT_VIDEO); });
}

// A portrait window of the canvas's shape, as large as fits 90 % of the display's height.
void DefaultSize(int& width, int& height) {
  const Vec2 reference = ui::Canvas::kReferenceSize;
  SDL_Rect usable{0, 0, static_cast<int>(reference.x), static_cast<int>(reference.y)};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    usable = SDL_Rect{0, 0, static_cast<int>(reference.x), static_cast<int>(reference.y)};
  }
  // The smallest factor wins, and 1.0 keeps the window from growing past the reference size. For
  // example, a reference of 1000 x 2000 on a usable area of 1600 x 1000 gives 0.45 by height and
  // 1.44 by width, so the window becomes 450 x 900. If the display query failed, the factor is
  // 0.9.
  const float scale = std::min({1.0f, usable.h * 0.9f / reference.y, usable.w * 0.9f / reference.x});
  width = std::max(1, static_cast<int>(std::lround(reference.x * scale)));
  height = std::max(1, static_cast<int>(std::lround(reference.y * scale)));
}

// Any other button would come out as Left, so Translate filters those out before calling this.
MouseButton FromSdlButton(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return MouseButton::Left;
  }
}

}  // namespace

void Window::WindowDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void Window::ContextDeleter::operator()(void* context) const { SDL_GL_DeleteContext(context); }

// Each failure returns at once, and the half-built Window releases what it already holds through
// its deleters.
Result<std::unique_ptr<Window>> Window::Open(const WindowSettings& settings) {
  std::string error;
  std::shared_ptr<void> video = AcquireVideo(settings.offscreen, error);
  if (!video) return MakeError("no video driver: " + error);

  // GL attributes are global to SDL and outlive a window, so values left by an earlier one are
  // cleared first. They must be set before the window is created, because its pixel format is
  // chosen then.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kContextMajor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kContextMinor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kContextProfile);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  int width = settings.width;
  int height = settings.height;
  // One missing dimension replaces both: 800 x 0 does not keep the 800.
  if (width <= 0 || height <= 0) {
    if (settings.offscreen) {
      width = static_cast<int>(ui::Canvas::kReferenceSize.x);
      height = static_cast<int>(ui::Canvas::kReferenceSize.y);
    } else {
      DefaultSize(width, height);
    }
  }
  uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.offscreen) flags |= SDL_WINDOW_HIDDEN;
  if (settings.resizable && !settings.offscreen) flags |= SDL_WINDOW_RESIZABLE;

  std::unique_ptr<Window> window(new Window());
  // The window takes over the video token before SDL creates anything, so the subsystem stays up
  // for as long as this object holds it.
  window->m_video = std::move(video);
  window->m_offscreen = settings.offscreen;
  window->m_window.reset(SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, flags));
  if (!window->m_window) return MakeError(std::string("could not open a window: ") + SDL_GetError());
  window->m_context.reset(SDL_GL_CreateContext(window->m_window.get()));
  if (!window->m_context) {
    return MakeError(std::string("could not create an ") + kContextName + " context: " + SDL_GetError());
  }
  SDL_GL_MakeCurrent(window->m_window.get(), window->m_context.get());
  // Adaptive sync first, plain sync where the driver has no adaptive mode.
  if (settings.vsync && !settings.offscreen) {
    // A nonzero result means that the driver refused the interval. The setting applies to the
    // current context, hence the MakeCurrent before it.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  return window;
}

Window::~Window() = default;

// In window units, the same ones that mouse positions use.
Vec2 Window::Size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(m_window.get(), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// In real pixels, the size to use for a GL viewport. On a high-density display it can exceed Size:
// a 400 x 300 window at double density gives 800 x 600.
Vec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_window.get(), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Appends to `out` without clearing it, and returns once the queue is empty.
void Window::PollEvents(std::vector<WindowEvent>& out) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Translate(&event, out);
}

// Sleeps until the first event or the timeout, then drains the rest without waiting. An event that
// Translate drops also ends the wait, so `out` may come back unchanged before the time is up.
void Window::WaitEvents(int milliseconds, std::vector<WindowEvent>& out) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, milliseconds)) {
    Translate(&event, out);
    PollEvents(out);
  }
}

void Window::Present() { SDL_GL_SwapWindow(m_window.get()); }

void Window::MakeCurrent() { SDL_GL_MakeCurrent(m_window.get(), m_context.get()); }

void Window::SetCursorLocked(bool locked) {
  if (locked == m_cursorLocked) return;
  m_cursorLocked = locked;
  // Relative mode hides the cursor and keeps motion coming past the window's edge, so callers
  // should then rely on the event's delta rather than its position.
  SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}

void Window::SetCursorVisible(bool visible) {
  if (visible == m_cursorVisible) return;
  m_cursorVisible = visible;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

std::string Window::DriverName() const {
  const char* name = SDL_GetCurrentVideoDriver();
  return name ? name : "";
}

// Needs a current context; without one glGetString returns null and "?" stands in.
std::string Window::GlDescription() const {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(version ? version : "?") + " | " + (renderer ? renderer : "?");
}

// `sdlEvent` must point to an SDL_Event. In the switch, `break` leads to the push at the end,
// while `return` drops the event.
void Window::Translate(const void* sdlEvent, std::vector<WindowEvent>& out) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  WindowEvent w;
  switch (e.type) {
    case SDL_QUIT:
      w.kind = WindowEvent::Kind::Quit;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        // SDL can follow the closing of the last window with SDL_QUIT, so one click may produce
        // two Quit events.
        case SDL_WINDOWEVENT_CLOSE: w.kind = WindowEvent::Kind::Quit; break;
        // Sent for changes made by the program as well as by the user. The event carries no size;
        // the receiver has to ask for it.
        case SDL_WINDOWEVENT_SIZE_CHANGED: w.kind = WindowEvent::Kind::Resized; break;
        case SDL_WINDOWEVENT_MINIMIZED: w.kind = WindowEvent::Kind::Minimized; break;
        case SDL_WINDOWEVENT_RESTORED: w.kind = WindowEvent::Kind::Restored; break;
        default: return;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key gives a single KeyDown. Repeated characters still arrive as SDL_TEXTINPUT.
      if (e.key.repeat) return;
      w.kind = e.type == SDL_KEYDOWN ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
      // Scancodes name the physical place of a key, so the result does not follow the keyboard
      // layout.
      w.key = KeyFromScancode(e.key.keysym.scancode);
      if (w.key == Key::Count) return;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT &&
          e.button.button != SDL_BUTTON_MIDDLE) {
        return;
      }
      w.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::MouseDown : WindowEvent::Kind::MouseUp;
      w.button = FromSdlButton(e.button.button);
      w.position = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      break;
    case SDL_MOUSEMOTION:
      w.kind = WindowEvent::Kind::MouseMove;
      w.position = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      w.delta = {static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)};
      break;
    case SDL_MOUSEWHEEL: {
      w.kind = WindowEvent::Kind::MouseWheel;
      // With reversed scrolling SDL reports the opposite sign; a flipped preciseY of 1.5 becomes
      // -1.5, so the direction means the same on every setup.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      w.delta = {flip * e.wheel.preciseX, flip * e.wheel.preciseY};
      break;
    }
    case SDL_TEXTINPUT:
      w.kind = WindowEvent::Kind::TextInput;
      // UTF-8, and possibly several characters at once, as from an input method.
      w.text = e.text.text;
      break;
    default:
      return;
  }
  out.push_back(std::move(w));
}

// Letters, 1 to 9 and F1 to F12 are mapped by their offset, so Key must list each of these runs
// without gaps and in SDL's order: SDL_SCANCODE_C is 2 past A and gives Key::A + 2.
Key KeyFromScancode(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
  }
  // SDL numbers the digit row 1..9 then 0.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (scancode - SDL_SCANCODE_1));
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
  }
  switch (scancode) {
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    // Both Enter keys share one Key, so releasing one sends KeyUp even while the other is held.
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_EQUALS: return Key::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
    case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
    case SDL_SCANCODE_COMMA: return Key::Comma;
    case SDL_SCANCODE_PERIOD: return Key::Period;
    case SDL_SCANCODE_SLASH: return Key::Slash;
    case SDL_SCANCODE_GRAVE: return Key::Backquote;
    // Key::Count stands for "no such key", and Translate discards the event on seeing it.
    default: return Key::Count;
  }
}

}  // namespace platform::render
