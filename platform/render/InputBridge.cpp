/*
 * Translates one window event per call into calls on the World's input, pointer, text and
 * application services. A mouse position passes from window units to letterbox pixels and then to
 * the UI's screen, while locked-cursor motion skips that last scaling. The pressed flags carry
 * over between calls and tie each pointer's moves and release to an accepted press.
 */
#include "platform/render/InputBridge.h"

#include "platform/core/Application.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiService.h"

namespace platform::render {

namespace {
// Letterbox pixels to the UI's screen, which may be larger than the letterbox (the simulation
// keeps the canvas's reference size as its screen in every window).
Vec2 ToUiScreen(World& world, const Letterbox& letterbox, const Vec2& letterboxPoint) {
  const Vec2 box = letterbox.ScreenSize();
  // An empty letterbox would make the division below divide by zero, so the point passes through
  // unscaled.
  if (box.x <= 0.0f || box.y <= 0.0f) return letterboxPoint;
  // With a 320 x 568 letterbox and a 640 x 1136 UI screen, (160, 284) becomes (320, 568).
  return letterboxPoint * (world.Service<ui::UiService>().ScreenSize() / box);
}
}  // namespace

void InputBridge::Apply(const WindowEvent& event) {
  auto& input = m_world->Service<Input>();
  auto& pointer = m_world->Service<ui::PointerInput>();
  using Kind = WindowEvent::Kind;
  switch (event.kind) {
    case Kind::Quit:
    case Kind::Resized:
      break;
    case Kind::Minimized:
      m_world->Service<Application>().SetPaused(true);
      break;
    case Kind::Restored:
      m_world->Service<Application>().SetPaused(false);
      break;
    case Kind::KeyDown:
    case Kind::KeyUp: {
      const bool down = event.kind == Kind::KeyDown;
      input.InjectKey(event.key, down);
      auto& text = m_world->Service<ui::TextInput>();
      // Only the key going down edits the field, so its release does not delete or submit a second
      // time.
      if (down && text.Focused()) {
        if (event.key == Key::Backspace) text.Backspace();
        if (event.key == Key::Return) text.Submit();
      }
      break;
    }
    case Kind::MouseDown:
    case Kind::MouseUp: {
      const Vec2 boxPoint = m_letterbox.ToScreen(event.position);
      const Vec2 screen = ToUiScreen(*m_world, m_letterbox, boxPoint);
      const bool down = event.kind == Kind::MouseDown;
      const size_t id = static_cast<size_t>(event.button);
      input.InjectMouseMove(screen);
      input.InjectMouseButton(event.button, down);
      // The test takes the unscaled point because Contains compares with the letterbox's own size:
      // in a 320-wide box, x = 200 is inside, but its scaled 400 would be refused.
      if (down && m_letterbox.Contains(boxPoint) && !m_pressed[id]) {
        m_pressed[id] = true;
        pointer.Down(screen, static_cast<int>(id));
      } else if (!down && m_pressed[id]) {
        m_pressed[id] = false;
        pointer.Up(screen, static_cast<int>(id));
      }
      break;
    }
    case Kind::MouseMove: {
      // A locked cursor reports motion alone, so held pointers get no Move until it is unlocked.
      if (m_world->Service<Input>().CursorLock() == CursorLockMode::Locked) {
        input.InjectMouseDelta(m_letterbox.ToScreenDelta(event.delta));
        break;
      }
      const Vec2 screen = ToUiScreen(*m_world, m_letterbox, m_letterbox.ToScreen(event.position));
      input.InjectMouseMove(screen);
      for (size_t id = 0; id < m_pressed.size(); ++id) {
        if (m_pressed[id]) pointer.Move(screen, static_cast<int>(id));
      }
      break;
    }
    case Kind::MouseWheel:
      input.InjectScroll(event.delta);
      break;
    case Kind::TextInput: {
      auto& text = m_world->Service<ui::TextInput>();
      if (text.Focused()) text.Type(event.text);
      break;
    }
  }
}

}  // namespace platform::render
