#pragma once
// InputBridge: carries the window's device events into the World the way every other input
// source does. Mouse buttons and motion become pointer input (platform::ui::PointerInput,
// one pointer per button, screen points through the letterbox) and also the mouse of
// platform::Input; keys go to platform::Input (which maps them to virtual buttons through the
// key map) and, while an input field has the focus, typing goes to ui::TextInput; minimising
// and restoring report platform::Application pause and resume.

#include <array>

#include "platform/render/Letterbox.h"
#include "platform/render/Window.h"

namespace platform {
class World;
}

namespace platform::render {

class InputBridge {
 public:
  explicit InputBridge(World& world) : m_world(&world) {}

  void SetLetterbox(const Letterbox& letterbox) { m_letterbox = letterbox; }
  const Letterbox& GetLetterbox() const { return m_letterbox; }

  /// Queue one event into the World's input services (applied in its next input phase).
  /// Quit and Resized are the caller's: they change nothing here.
  void Apply(const WindowEvent& event);

 private:
  World* m_world;
  Letterbox m_letterbox;
  /// Pointer presses that began over the view, by mouse button: only they send moves and ups,
  /// so a press on a bar never reaches the game and a release over a bar still ends a press.
  std::array<bool, kMouseButtonCount> m_pressed{};
};

}  // namespace platform::render
