/*
 * Applies up to two flag changes through the world's stage manager, and does nothing when that
 * world has no manager.
 */
#include "stage/UpdateFlagLogic.h"

#include "stage/Globals.h"
#include "stage/IngameManager.h"

namespace game {

void UpdateFlagLogic::Execution() {
  IngameManager* manager = IngameManager::Instance(GetWorld());
  if (!manager) return;
  if (OnFlag != GlobalParameter::InvalidFlagNum) manager->SetFlag(OnFlag);
  // Comes second, so a number given in both fields ends up cleared.
  if (OffFlag != GlobalParameter::InvalidFlagNum) manager->ClearFlag(OffFlag);
}

}  // namespace game
