/*
 * Runs position tweens from one list, advanced once a frame after the Update hooks. MovePosition()
 * shares each state between the list and the returned handle, so the handle can still report the
 * outcome after the list has dropped the tween. Stopping a tween only changes its status; the
 * entry is removed at the end of Advance(), which keeps the list's indices stable while callbacks
 * run.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>

#include "platform/core/World.h"

namespace platform {

namespace {

void KillState(detail::TweenState& tween) {
  tween.status = TweenStatus::Killed;
  tween.onComplete = nullptr;
}

// A destroyed object and an inactive one count alike. An unset reference reads as gone too, so
// callers test IsSet() first.
bool IsGone(const Ref<GameObject>& ref) {
  const GameObject* go = ref.Get();
  return !go || !go->ActiveInHierarchy();
}

}  // namespace

TweenHandle Tweens::MovePosition(GameObject& target, const Vec3& to, float duration, TweenOptions options) {
  auto tween = std::make_shared<detail::TweenState>();
  tween->target = Ref<GameObject>(target);
  tween->link = std::move(options.link);
  tween->from = target.GetTransform().Position();
  tween->to = to;
  tween->duration = std::max(0.0f, duration);
  tween->ease = options.ease;
  tween->time = options.time;
  tween->startFrame = m_world->GetTime().FrameCount();
  tween->onComplete = std::move(options.onComplete);
  tween->whileInactive = options.whileInactive;
  if ((!tween->whileInactive && !target.ActiveInHierarchy()) || (tween->link.IsSet() && IsGone(tween->link))) {
    m_world->GetLog().Warning("Tween of '" + target.Name() + "' not started: the object is not active.");
    KillState(*tween);
    // The handle is already killed and never enters the list, so a routine awaiting it does not
    // hang.
    return TweenHandle(std::move(tween));
  }
  m_tweens.push_back(tween);
  return TweenHandle(std::move(tween));
}

void Tweens::Kill(const GameObject& target) {
  for (const auto& tween : m_tweens) {
    if (tween->status == TweenStatus::Running && tween->target == &target) KillState(*tween);
  }
}

size_t Tweens::RunningCount() const {
  return static_cast<size_t>(std::count_if(m_tweens.begin(), m_tweens.end(), [](const auto& tween) {
    return tween->status == TweenStatus::Running;
  }));
}

void Tweens::OnPhase(FramePhase phase) {
  if (phase == FramePhase::AfterUpdate) Advance();
}

void Tweens::OnObjectDeactivated(GameObject& object) {
  // Entries are marked, not erased, because a callback inside Advance() may deactivate an object
  // while the list is being walked.
  for (const auto& tween : m_tweens) {
    if (tween->status != TweenStatus::Running) continue;
    if ((tween->target == &object && !tween->whileInactive) || tween->link == &object) KillState(*tween);
  }
}

void Tweens::Advance() {
  // Callbacks may start tweens (appended; they wait for the next frame) or kill others.
  const size_t count = m_tweens.size();
  for (size_t i = 0; i < count; ++i) {
    // The copied pointer keeps the state alive and in reach when a callback starts a tween and the
    // vector reallocates.
    std::shared_ptr<detail::TweenState> tween = m_tweens[i];
    if (tween->status == TweenStatus::Running) Advance(*tween);
  }
  std::erase_if(m_tweens, [](const auto& tween) { return tween->status != TweenStatus::Running; });
}

void Tweens::Advance(detail::TweenState& tween) {
  const Time& time = m_world->GetTime();
  // A tween started earlier in this frame would otherwise be charged a delta from before it
  // existed.
  if (tween.startFrame == time.FrameCount()) return;
  GameObject* go = tween.target.Get();
  if (!go || (!tween.whileInactive && !go->ActiveInHierarchy()) || (tween.link.IsSet() && IsGone(tween.link))) {
    KillState(tween);
    return;
  }
  tween.elapsed += tween.time == TimeKind::Scaled ? time.DeltaTime() : time.UnscaledDeltaTime();
  // The slack lets a 1 s tween at 60 frames a second end in frame 60, whatever the rounding.
  if (tween.elapsed + kTimeEpsilon < tween.duration) {
    // Halfway through an OutQuad tween t is 0.5, which EaseValue turns into 0.75 of the way.
    const float t = static_cast<float>(tween.elapsed / tween.duration);
    go->GetTransform().SetPosition(tween.from + (tween.to - tween.from) * EaseValue(tween.ease, t));
    return;
  }
  tween.elapsed = tween.duration;
  go->GetTransform().SetPosition(tween.to);
  tween.status = TweenStatus::Completed;
  // Status and position are final before the callback runs, so it sees a completed tween. Moving
  // it out first also frees what it captured once it returns.
  auto callback = std::move(tween.onComplete);
  tween.onComplete = nullptr;
  if (callback) callback();
}

TweenHandle MovePosition(GameObject& target, const Vec3& to, float duration, TweenOptions options) {
  return target.GetWorld().Service<Tweens>().MovePosition(target, to, duration, std::move(options));
}

}  // namespace platform
