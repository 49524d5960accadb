#pragma once
// gameManageMain: the arena's start scene "main": it shows the stored best score and name,
// and its start button stores the typed name and opens the arena scene "game".

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform::ui {
class InputField;
}

namespace game {

class gameManageMain : public platform::Behaviour {
 public:
  static constexpr const char* kNameKey = "yourName";
  static constexpr const char* kArenaScene = "game";

  /// The name entry.
  platform::Ref<platform::ui::InputField> yourNameText;

  /// Store the typed name (an empty field keeps the stored one) and load the arena.
  void btnStart();

 protected:
  void Start() override;
};

}  // namespace game
