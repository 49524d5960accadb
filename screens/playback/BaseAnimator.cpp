#include "screens/playback/BaseAnimator.h"

#include "platform/core/World.h"
#include "platform/routine/RoutineScheduler.h"
#include "screens/playback/ActionExt.h"
#include "screens/playback/WaitForAnimation.h"

namespace game {

platform::Animator* BaseAnimator::Animator() {
  if (!m_lookedUp || (!anim && anim.IsSet())) {
    anim = GetGameObject().GetComponent<platform::Animator>();
    m_lookedUp = true;
  }
  return anim.Get();
}

void BaseAnimator::Awake() {
  if (platform::Animator* animator = Animator(); animator && GetWorld().GetTime().TimeScale() < 2.0f) {
    animator->SetUpdateMode(platform::AnimatorUpdateMode::UnscaledTime);
  }
  platform::StartRoutine(*this, AutoRoutine());
}

platform::Routine BaseAnimator::AutoRoutine() {
  co_await platform::WaitNextFrame{};
  co_await WaitForAnimation(Animator(), 0);
  ActionExt::SafeCall(AfterEvent);
}

void BaseAnimator::Play(const std::string& StateName, std::function<void()> AfterCB) {
  if (!GetGameObject().ActiveSelf()) {
    GetWorld().GetLog().Error(GetGameObject().Name() + " is inactive. animation '" + StateName +
                              "' is skipped.");
    ActionExt::SafeCall(AfterCB);
    return;
  }
  platform::StartRoutine(*this, PlayRoutine(StateName, std::move(AfterCB)));
}

platform::Routine BaseAnimator::PlayRoutine(std::string stateName, std::function<void()> afterCB) {
  platform::Animator* animator = Animator();
  if (!animator) co_return;
  PlayingName = stateName;
  const bool accepted = animator->Play(stateName, 0, 0.0f);
  co_await platform::WaitNextFrame{};
  // A Play asked for after its frame's animation pass (from a late hook, or between frames)
  // takes effect only in the next pass; wait for that too, so that the wait below watches
  // the new state rather than ending at once on the one it replaces.
  if (accepted && !IsCurrentState(stateName)) co_await platform::WaitNextFrame{};
  co_await WaitForAnimation(Animator(), 0);
  ActionExt::SafeCall(afterCB);
  PlayingName.clear();
}

bool BaseAnimator::IsCurrentState(const std::string& stateName) {
  platform::Animator* animator = Animator();
  return animator && animator->GetCurrentAnimatorStateInfo(0).IsName(stateName);
}

void BaseAnimator::Stop() { platform::StopAllRoutines(*this); }

void BaseAnimator::SkipCurrentAnimation(std::function<void()> afterCB) {
  platform::StartRoutine(*this, SkipRoutine(std::move(afterCB)));
}

platform::Routine BaseAnimator::SkipRoutine(std::function<void()> afterCB) {
  if (platform::Animator* animator = Animator()) animator->Play(PlayingName, 0, 1.0f);
  co_await WaitForAnimation(Animator(), 0);
  ActionExt::SafeCall(afterCB);
}

}  // namespace game
