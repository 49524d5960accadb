/*
 * Carries the player's name through the settings store: Start fills the entry from it, and
 * btnStart writes it back before asking for the arena scene.
 */
#include "arena/gameManageMain.h"

#include "arena/bestScore.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/InputField.h"

namespace game {

void gameManageMain::Start() {
  if (bestScore* best = GetGameObject().GetComponent<bestScore>()) {
    best->showScore();
  } else {
    GetWorld().GetLog().Error("gameManageMain: no bestScore on '" + GetGameObject().Name() + "'");
  }
  const std::string stored = GetWorld().Service<platform::SettingsStore>().GetString(kNameKey, "");
  if (platform::ui::InputField* field = yourNameText.Get()) {
    field->SetText(stored);
  } else {
    GetWorld().GetLog().Error("gameManageMain: yourNameText is not set");
  }
}

void gameManageMain::btnStart() {
  if (platform::ui::InputField* field = yourNameText.Get(); field && !field->GetText().empty()) {
    GetWorld().Service<platform::SettingsStore>().SetString(kNameKey, field->GetText());
  }
  // Comes after the store is written, because the player's creature reads kNameKey in its own
  // Start once the arena runs.
  GetWorld().LoadScene(kArenaScene);
}

}  // namespace game
