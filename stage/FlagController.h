#pragma once
// FlagController: a stage's table of scripted events. Whenever the flag set changes it
// launches the first record whose condition holds; the record plays out over two delays
// (show an object, then write the status, show and hide objects, set and clear flags, hand
// over an item, start a logic chain). It also sets the stage's opening flags and logics.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/rx/Subscription.h"
#include "stage/IngameManager.h"

namespace platform::ui {
class PointerDispatcher;
}

namespace game {

class BaseLogic;
class ItemObject;

/// One record of the event table.
struct FlagInfo {
  std::string Label;
  /// Whole flag-set value that triggers the record (-1: off).
  int Flag = -1;
  /// Flag whose being set triggers the record (-1: off).
  int EachFlag = -1;
  /// Used only when EachFlag is -1: all of these set triggers the record.
  std::vector<int> EachFlags;
  /// While this flag is set the record is skipped.
  int PreInversionFlagNum = -1;
  int AfterFlagNum = -1;
  int DeleteFlagNum = -1;
  IngameManager::GameStatus State = IngameManager::GameStatus::PLAY;
  /// Seconds from launch to showing OnSceneObject.
  float StartCameraTime = 0.0f;
  /// Seconds from showing OnSceneObject to the end of the event.
  float StartAnimationTime = 0.0f;
  platform::Ref<platform::GameObject> OnSceneObject;
  platform::Ref<platform::GameObject> OffSceneObject;
  platform::Ref<platform::GameObject> OffSceneObjectAfterAnim;
  platform::Ref<platform::GameObject> AfterAniObj;
  platform::Ref<ItemObject> GetItemObject;
  bool IsDone = false;
  bool CanUpdateIsDone = true;
  bool CanStopEventSystem = true;
  platform::Ref<BaseLogic> AfterExecutionLogic;
};

class FlagController : public platform::Behaviour {
 public:
  std::vector<FlagInfo> FlagInfos;
  std::vector<int> PreFlags;
  std::vector<platform::Ref<BaseLogic>> PreLogics;
  /// Turns false for good once a record with a final status is launched.
  bool CanLaunchEvent = true;
  platform::Ref<platform::ui::PointerDispatcher> EventSystem;

  /// The EachFlags test of a record.
  bool IsFoundEachFlags(const FlagInfo& info) const;

 protected:
  /// First-enable hook: find the dispatcher, set PreFlags, run PreLogics, subscribe.
  void Start() override;

 private:
  void OnFlagChanged(int32_t flag);
  void Launch(size_t index);
  void StartAnimation(size_t index);
  void AfterAnim(size_t index);
  void SetEventSystemEnabled(bool enabled);
  IngameManager* Manager();

  platform::Subscription m_flagSubscription;
  platform::CompositeSubscription m_timers;
};

}  // namespace game
