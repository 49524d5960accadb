/*
 * Start checks the list and the light, then draws one index and applies that colour; a failed
 * check logs an error and leaves the light as it was.
 */
#include "screens/behaviours/RandomColor.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace game {

void RandomColor::Start() {
  platform::Log& log = GetWorld().GetLog();
  if (colorList.empty()) {
    log.Error("RandomColor on '" + GetGameObject().Name() +
              "' has an empty colorList; give it at least one colour");
    return;
  }
  platform::Light* target = light.Get();
  if (!target) {
    log.Error("RandomColor on '" + GetGameObject().Name() + "' has no light; set its light field");
    return;
  }
  // The upper bound has to be exclusive: 3 colours give index 0, 1 or 2.
  const int index = GetWorld().GetRandom().Range(0, static_cast<int>(colorList.size()));
  target->SetColor(colorList[static_cast<size_t>(index)]);
}

}  // namespace game
