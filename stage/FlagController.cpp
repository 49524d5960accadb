/*
 * Plays scripted events in answer to changes of the manager's flag value. Start applies the
 * opening flags and logics and then subscribes; a change scans the table in order and launches at
 * most one record. The record passes through Launch, StartAnimation and AfterAnim, joined by two
 * timers kept in m_timers, and the flags AfterAnim writes can set off the next scan. The steps
 * hand on an index into FlagInfos, so records must keep their places while a timer is pending.
 */
#include "stage/FlagController.h"

#include "platform/core/World.h"
#include "platform/rx/FrameStreams.h"
#include "platform/ui/PointerDispatcher.h"
#include "stage/BaseLogic.h"
#include "stage/IntegerExt.h"
#include "stage/ItemObject.h"

namespace game {

namespace {
void Show(const platform::Ref<platform::GameObject>& object, bool visible) {
  if (platform::GameObject* go = object.Get()) go->SetActive(visible);
}
}  // namespace

IngameManager* FlagController::Manager() { return IngameManager::Instance(GetWorld()); }

void FlagController::SetEventSystemEnabled(bool enabled) {
  if (auto* dispatcher = EventSystem.Get()) dispatcher->SetEnabled(enabled);
}

void FlagController::Start() {
  EventSystem = GetWorld().FindObjectOfType<platform::ui::PointerDispatcher>();
  IngameManager* manager = Manager();
  if (!manager) return;
  for (int flag : PreFlags) {
    // Flags set here precede the subscription, so the table is not scanned after each one in turn.
    // Entries of -1 are skipped.
    if (flag != -1) manager->SetFlag(flag);
  }
  for (const auto& ref : PreLogics) {
    if (BaseLogic* logic = ref.Get()) BaseLogic::Run(*logic);
  }
  // Pass a value on only when it differs from the one this subscription passed last.
  m_flagSubscription = manager->Flags()
                           .AsObservable()
                           .DistinctUntilChanged()
                           .Subscribe([this](const int32_t& flag) { OnFlagChanged(flag); });
}

bool FlagController::IsFoundEachFlags(const FlagInfo& info) const {
  // Without the empty test, a record with no EachFlags would fall through the loop and match every
  // change.
  if (info.EachFlags.empty() || info.EachFlag != -1) return false;
  IngameManager* manager = IngameManager::Instance(GetWorld());
  if (!manager) return false;
  for (int flag : info.EachFlags) {
    if (!IntegerExt::HasFlag(manager->Flags().Value(), flag)) return false;
  }
  return true;
}

void FlagController::OnFlagChanged(int32_t flag) {
  if (!CanLaunchEvent) return;
  GetWorld().GetLog().Info("PersonController : flag = " + IntegerExt::ToBinary(flag));
  IngameManager* manager = Manager();
  if (!manager) return;
  for (size_t i = 0; i < FlagInfos.size(); ++i) {
    const FlagInfo& info = FlagInfos[i];
    const int32_t current = manager->Flags().Value();
    if (info.PreInversionFlagNum != -1 && IntegerExt::HasFlag(current, info.PreInversionFlagNum)) continue;
    if (info.IsDone) continue;
    // Flag is compared with the whole value: 5 matches only when flags 0 and 2 are set and no
    // others. EachFlag 2 looks at one bit, so it matches 5 as well as 6.
    const bool byValue = info.Flag != -1 && info.Flag == flag;
    const bool byEach = info.EachFlag != -1 && IntegerExt::HasFlag(current, info.EachFlag);
    if (byValue || byEach || IsFoundEachFlags(info)) {
      Launch(i);
      // Later records that also match are not queued; they are tested again at the next flag
      // change.
      return;
    }
  }
}

void FlagController::Launch(size_t index) {
  FlagInfo& info = FlagInfos[index];
  // Written both ways: a record with CanStopEventSystem false switches the dispatcher on instead
  // of leaving it as it was.
  SetEventSystemEnabled(!info.CanStopEventSystem);
  // Marked before the timers start, so a flag change during the delays cannot launch the record a
  // second time. With CanUpdateIsDone false the record stays open to repeats.
  if (info.CanUpdateIsDone) info.IsDone = true;
  if (info.State != IngameManager::GameStatus::PLAY) CanLaunchEvent = false;
  platform::Timer(GetWorld(), info.StartCameraTime)
      .Subscribe([this, index](const platform::Unit&) { StartAnimation(index); })
      .AddTo(m_timers);
}

void FlagController::StartAnimation(size_t index) {
  const FlagInfo& info = FlagInfos[index];
  Show(info.OnSceneObject, true);
  platform::Timer(GetWorld(), info.StartAnimationTime)
      .Subscribe([this, index](const platform::Unit&) {
        Show(FlagInfos[index].OffSceneObject, false);
        AfterAnim(index);
      })
      .AddTo(m_timers);
}

void FlagController::AfterAnim(size_t index) {
  // Copy: flag changes below re-enter the handler, which may touch the table.
  const FlagInfo info = FlagInfos[index];
  IngameManager* manager = Manager();
  if (!manager) return;
  // The status goes first, so a handler woken by the flag writes below already reads the new one.
  manager->Status.SetValue(info.State);
  GetWorld().GetLog().Info(std::string("AfterAnim IngameManager.Instance.Status.Value = ") +
                           IngameManager::ToString(manager->Status.Value()));
  Show(info.OffSceneObjectAfterAnim, false);
  // After GAMEOVER or CLEAR the dispatcher stays as Launch left it.
  if (info.State == IngameManager::GameStatus::PLAY) SetEventSystemEnabled(true);
  // Setting comes before clearing, as two separate writes: from value 2, AfterFlagNum 3 and
  // DeleteFlagNum 1 give 10 and then 8. If both name the same flag, it ends up cleared.
  if (info.AfterFlagNum != -1) manager->SetFlag(info.AfterFlagNum);
  if (info.DeleteFlagNum != -1) manager->ClearFlag(info.DeleteFlagNum);
  Show(info.AfterAniObj, true);
  if (ItemObject* item = info.GetItemObject.Get()) item->GetItem();
  if (BaseLogic* logic = info.AfterExecutionLogic.Get()) BaseLogic::Run(*logic);
}

}  // namespace game
