#pragma once
// ChangeStagePresenter: replaces the stage template under the stage layer whenever the stage
// number changes (values of 0 and below are ignored: Retry passes through 0).

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/rx/Subscription.h"

namespace game {

class ChangeStagePresenter : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> _stageLayer;

  void Bind();
  void ChangeStage(int stageId);
  /// Destroy every direct child of the stage layer (at the end of the frame).
  void RemoveStage();
  /// Create the template of stage `stageId` under the stage layer at the origin.
  void AddStage(int stageId);
  /// "Prefabs/Stage/Stage" + number.
  static std::string StageTemplateName(int stageId);

 protected:
  void Start() override { Bind(); }

 private:
  platform::Subscription m_subscription;
};

}  // namespace game
