/*
 * Runs a scripted walk as a routine and changes the stage flags only after the walk has finished.
 */
#include "stage/PlayerLogic.h"

#include "platform/routine/RoutineScheduler.h"
#include "stage/Globals.h"
#include "stage/IngameManager.h"
#include "stage/PlayerController.h"
#include "platform/core/RequiredRef.h"

namespace game {

void PlayerLogic::Execution() { platform::StartRoutine(*this, WalkRoutine()); }

platform::Routine PlayerLogic::WalkRoutine() {
  PlayerController* controller = platform::RequiredRef(*this, _playerController, "PlayerLogic", "_playerController");
  if (!controller) co_return;
  // The points are passed by value, so changing _autoMoveList later does not alter a walk under
  // way.
  co_await controller->StartMove(_autoMoveList);
  UpdateFlags();
}

void PlayerLogic::UpdateFlags() {
  IngameManager* manager = IngameManager::Instance(GetWorld());
  if (!manager) return;
  // Set comes before clear: the same number in both fields ends up cleared.
  if (OnFlag != GlobalParameter::InvalidFlagNum) manager->SetFlag(OnFlag);
  if (OffFlag != GlobalParameter::InvalidFlagNum) manager->ClearFlag(OffFlag);
}

}  // namespace game
