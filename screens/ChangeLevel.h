#pragma once
// ChangeLevel: loads a scene by name, replacing the loaded scenes. Bound to buttons: the
// scene lists, per button, the scene it leads to.

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform::ui {
class Button;
}

namespace game {

class ChangeLevel : public platform::Behaviour {
 public:
  /// A button and the scene it loads (scene wiring).
  struct Binding {
    platform::Ref<platform::ui::Button> button;
    std::string scene;
  };
  std::vector<Binding> bindings;

  /// Load `name` at the end of this frame.
  void LoadScene(const std::string& name);

 protected:
  void Start() override;
};

}  // namespace game
