/*
 * Follows the manager's stage number and swaps the stage object under the layer: old children are
 * marked for destruction, then the new template is instantiated. If no manager exists when Bind
 * runs, nothing is subscribed.
 */
#include "screens/ChangeStagePresenter.h"

#include "platform/content/Resources.h"
#include "platform/core/World.h"
#include "stage/Globals.h"
#include "stage/IngameManager.h"

namespace game {

std::string ChangeStagePresenter::StageTemplateName(int stageId) {
  // Stage 3 gives a name ending in "Stage3"; the number is not padded.
  return std::string(GlobalPath::Stage) + "Stage" + std::to_string(stageId);
}

void ChangeStagePresenter::Bind() {
  IngameManager* manager = IngameManager::Instance(GetWorld());
  if (!manager) return;
  m_subscription = manager->CurrentStageId().Subscribe([this](const int32_t& id) { ChangeStage(id); });
}

void ChangeStagePresenter::ChangeStage(int stageId) {
  if (stageId <= 0) return;
  RemoveStage();
  AddStage(stageId);
}

void ChangeStagePresenter::RemoveStage() {
  platform::GameObject* layer = _stageLayer.Get();
  if (!layer) return;
  // Destruction waits for the end of the frame, so the child list keeps its shape during the loop,
  // and old and new stages briefly share the layer.
  for (platform::Transform* child : layer->GetTransform().Children()) {
    GetWorld().Destroy(child->GetGameObject());
  }
}

void ChangeStagePresenter::AddStage(int stageId) {
  platform::GameObject* layer = _stageLayer.Get();
  if (!layer) return;
  auto& resources = GetWorld().Service<platform::Resources>();
  auto made = resources.Instantiate(StageTemplateName(stageId), &layer->GetTransform(),
                                    platform::Vec3(0.0f), platform::math::Identity());
  // A failure is only logged, and the old stage is still removed.
  if (!made) {
    GetWorld().GetLog().Error("Stage " + std::to_string(stageId) + " could not be created: " + made.Message());
  }
}

}  // namespace game
