/*
 * Subscribes each live bound button to its scene load. Bindings must be complete before Start,
 * since later additions get no subscription.
 */
#include "screens/ChangeLevel.h"

#include "platform/core/World.h"
#include "platform/ui/Button.h"

namespace game {

void ChangeLevel::Start() {
  for (const Binding& binding : bindings) {
    platform::ui::Button* button = binding.button.Get();
    if (!button) continue;
    // The scene name is copied, so the handler does not depend on the bindings vector.
    button->OnClick().Subscribe([self = platform::Ref<ChangeLevel>(this), scene = binding.scene] {
      if (ChangeLevel* level = self.Get()) level->LoadScene(scene);
    }).AddTo(*this);
  }
}

void ChangeLevel::LoadScene(const std::string& name) { GetWorld().LoadScene(name); }

}  // namespace game
