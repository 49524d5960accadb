/*
 * Keeps the lists of playback components usable while their members are being evaluated, since
 * code run by an evaluation may enable or disable components. Registration appends, removal only
 * empties an entry, and OnPhase compacts both lists once the outermost walk has ended. A separate
 * table maps behaviour type names to factories, which animators query when they bind a
 * controller's behaviours.
 */
#include "platform/animation/AnimationService.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/core/World.h"

namespace platform {

// A second registration of a listed item is ignored. An item removed and added again gets a new
// entry at the end, because its old one is empty.
template <class T>
void AnimationService::Add(std::vector<Ref<T>>& list, T& item) {
  for (const Ref<T>& ref : list) {
    if (ref.Get() == &item) return;
  }
  list.emplace_back(&item);
}

template <class T>
void AnimationService::Remove(std::vector<Ref<T>>& list, T& item) {
  for (Ref<T>& ref : list) {
    if (ref.Get() == &item) ref.Reset();
  }
}

void AnimationService::Register(Animator& animator) { Add(m_animators, animator); }
void AnimationService::Unregister(Animator& animator) { Remove(m_animators, animator); }
void AnimationService::Register(ClipPlayer& player) { Add(m_clipPlayers, player); }
void AnimationService::Unregister(ClipPlayer& player) { Remove(m_clipPlayers, player); }

void AnimationService::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Animate && phase != FramePhase::PhysicsAnimate) return;
  // A counter and not a flag: a nested call from inside an evaluation must not compact the lists
  // that the outer walk is still indexing.
  ++m_running;
  RunAnimators(phase);
  if (phase == FramePhase::Animate) RunClipPlayers();
  --m_running;
  if (m_running == 0) {
    // Entries are cleared, never erased, while walked; drop them afterwards.
    std::erase_if(m_animators, [](const Ref<Animator>& r) { return !r; });
    std::erase_if(m_clipPlayers, [](const Ref<ClipPlayer>& r) { return !r; });
  }
}

void AnimationService::RunAnimators(FramePhase phase) {
  const Time& time = m_world->GetTime();
  // Animators enabled during the walk wait for the next evaluation.
  const size_t count = m_animators.size();
  // Walked by index, since a registration during Evaluate may reallocate the vector and invalidate
  // iterators.
  for (size_t i = 0; i < count; ++i) {
    Animator* animator = m_animators[i].Get();
    if (!animator || !animator->IsActiveAndEnabled()) continue;
    switch (animator->UpdateMode()) {
      case AnimatorUpdateMode::Normal:
        if (phase == FramePhase::Animate) animator->Evaluate(time.DeltaTime());
        break;
      case AnimatorUpdateMode::UnscaledTime:
        if (phase == FramePhase::Animate) animator->Evaluate(time.UnscaledDeltaTime());
        break;
      case AnimatorUpdateMode::AnimatePhysics:
        if (phase == FramePhase::PhysicsAnimate) animator->Evaluate(time.FixedDeltaTime());
        break;
    }
  }
}

void AnimationService::RunClipPlayers() {
  const Time& time = m_world->GetTime();
  const size_t count = m_clipPlayers.size();
  for (size_t i = 0; i < count; ++i) {
    ClipPlayer* player = m_clipPlayers[i].Get();
    if (!player || !player->IsActiveAndEnabled()) continue;
    player->Evaluate(player->UnscaledTime() ? time.UnscaledDeltaTime() : time.DeltaTime());
  }
}

void AnimationService::RegisterStateBehaviour(std::string type, StateBehaviourFactory factory) {
  // Registering a type again replaces its factory.
  m_factories[std::move(type)] = std::move(factory);
}

Result<std::shared_ptr<StateBehaviour>> AnimationService::CreateStateBehaviour(const std::string& type,
                                                                               const nlohmann::json& fields) const {
  auto it = m_factories.find(type);
  if (it == m_factories.end() || !it->second) {
    return MakeError("state behaviour type '" + type + "' is not registered with the AnimationService");
  }
  auto made = it->second(fields);
  // Turns a success that holds a null pointer into an error, so callers may use a successful
  // result without a null test.
  if (made && !made.Value()) return MakeError("the factory of state behaviour type '" + type + "' made nothing");
  return made;
}

}  // namespace platform
