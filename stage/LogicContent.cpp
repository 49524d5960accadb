/*
 * Tells the component registry which logic steps and actors exist and binds a content name to each
 * of their fields. RegisterLogicComponents is the one entry point and runs two private helpers,
 * first for the actors, then for the steps. The quoted name and the member pointer are
 * independent: a member can be renamed freely, while changing the string changes what content has
 * to say.
 */
#include "stage/LogicContent.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/content/ComponentRegistry.h"
#include "screens/playback/BaseAnimator.h"
#include "character/CharacterInputManager.h"
#include "stage/AnimationLogic.h"
#include "stage/CollisionLogic.h"
#include "stage/DragObjectLogic.h"
#include "stage/Lion.h"
#include "stage/LionLogic.h"
#include "stage/MoveLogic.h"
#include "stage/PlayerController.h"
#include "stage/PlayerLogic.h"
#include "stage/PlayerMotionLogic.h"
#include "stage/SharkLogic.h"
#include "stage/UpdateFlagLogic.h"

namespace game {

namespace {

void RegisterActors(platform::ComponentRegistry& r) {
  r.RegisterComponent<PlayerController>().Field("_inputManager", &PlayerController::_inputManager);
  using A = Lion::AnimType;
  // Each pose needs a name here before content can select it, so a value added to Lion::AnimType
  // needs a matching pair in this list.
  r.RegisterEnum<A>("Lion.AnimType", {{"Idle", A::Idle}, {"Walk", A::Walk}, {"Run", A::Run},
                                      {"Lying", A::Lying}, {"Trot", A::Trot}, {"Threat", A::Threat},
                                      {"Attack", A::Attack}});
  // No fields: the lion takes its animation controller from its own object when first enabled.
  r.RegisterComponent<Lion>();
}

// Every kind inherits "_afterLogics" from BaseLogic, which the flag events register.
void RegisterLogics(platform::ComponentRegistry& r) {
  r.RegisterComponent<AnimationLogic>()
      .Base<BaseLogic>()
      .Field("_animator", &AnimationLogic::_animator)
      .Field("_animStateName", &AnimationLogic::_animStateName);
  r.RegisterComponent<CollisionLogic>().Base<BaseLogic>().Field("hitObject", &CollisionLogic::hitObject);
  // FlagNumber() applies to the field registered just before it, so keep the two together when
  // inserting fields.
  r.RegisterComponent<UpdateFlagLogic>()
      .Base<BaseLogic>()
      .Field("OnFlag", &UpdateFlagLogic::OnFlag).FlagNumber()
      .Field("OffFlag", &UpdateFlagLogic::OffFlag).FlagNumber();
  // With _isLaunchStart and _isLoop both true the object moves without being executed and repeats
  // for as long as each tween completes.
  r.RegisterComponent<MoveLogic>()
      .Base<BaseLogic>()
      .Field("_object", &MoveLogic::_object)
      .Field("_startPosition", &MoveLogic::_startPosition)
      .Field("_endPosition", &MoveLogic::_endPosition)
      .Field("_duration", &MoveLogic::_duration)
      .Field("_isLaunchStart", &MoveLogic::_isLaunchStart)
      .Field("_isLoop", &MoveLogic::_isLoop)
      .Field("_parallelLogic", &MoveLogic::_parallelLogic)
      .Field("_afterLogic", &MoveLogic::_afterLogic);
  // _animDuration is set by hand: the step never asks the clip for its length, so a changed clip
  // may need a new value.
  r.RegisterComponent<SharkLogic>()
      .Base<BaseLogic>()
      .Field("_animation", &SharkLogic::_animation)
      .Field("_animName", &SharkLogic::_animName)
      .Field("_animDuration", &SharkLogic::_animDuration);
  // LionLogic::Execution does not call the base version, so it continues through _afterAnimLogic
  // and not through the inherited _afterLogics.
  r.RegisterComponent<LionLogic>()
      .Base<BaseLogic>()
      .Field("_lion", &LionLogic::_lion)
      .Field("_animType", &LionLogic::_animType)
      .Field("_afterAnimLogic", &LionLogic::_afterAnimLogic);
  r.RegisterComponent<PlayerLogic>()
      .Base<BaseLogic>()
      .Field("_playerController", &PlayerLogic::_playerController)
      .Field("_autoMoveList", &PlayerLogic::_autoMoveList)
      .Field("OnFlag", &PlayerLogic::OnFlag).FlagNumber()
      .Field("OffFlag", &PlayerLogic::OffFlag).FlagNumber();
  // _inputManager is looked up only when _motionReference is Crawl; for other references it can
  // stay unset without an error being logged.
  r.RegisterComponent<PlayerMotionLogic>()
      .Base<BaseLogic>()
      .Field("_inputManager", &PlayerMotionLogic::_inputManager)
      .Field("_motionReference", &PlayerMotionLogic::_motionReference)
      .Field("_afterAnimLogic", &PlayerMotionLogic::_afterAnimLogic);
  r.RegisterComponent<DragObjectLogic>()
      .Base<BaseLogic>()
      .Field("Object", &DragObjectLogic::Object)
      .Field("Speed", &DragObjectLogic::Speed)
      .Field("GoalPositionDiff", &DragObjectLogic::GoalPositionDiff);
}

}  // namespace

void RegisterLogicComponents(platform::ComponentRegistry& registry) {
  RegisterActors(registry);
  RegisterLogics(registry);
}

}  // namespace game
