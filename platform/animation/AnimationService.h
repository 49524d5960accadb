#pragma once
// AnimationService: the World's animation system. It evaluates every enabled Animator and
// ClipPlayer in the frame phase of its update mode (FramePhase::Animate for normal and
// unscaled time, FramePhase::PhysicsAnimate for physics mode, with the fixed step), in the
// order they were first enabled, and makes the state behaviours that controller assets name.

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Result.h"
#include "platform/core/WorldService.h"

namespace platform {

class Animator;
class ClipPlayer;
class StateBehaviour;
class World;

class AnimationService final : public WorldService {
 public:
  /// Makes a behaviour from its JSON object in the asset ("type" and its fields).
  using StateBehaviourFactory =
      std::function<Result<std::shared_ptr<StateBehaviour>>(const nlohmann::json& fields)>;

  explicit AnimationService(World& world) : m_world(&world) {}

  ServiceOrder Order() const override { return ServiceOrder::Animation; }

  void OnPhase(FramePhase phase) override;

  /// Called by Animator and ClipPlayer as they are enabled and disabled.
  void Register(Animator& animator);
  void Unregister(Animator& animator);
  void Register(ClipPlayer& player);
  void Unregister(ClipPlayer& player);

  /// Name a behaviour type that controller assets may attach to states. Register types before
  /// the objects whose Animators use them are created.
  void RegisterStateBehaviour(std::string type, StateBehaviourFactory factory);
  Result<std::shared_ptr<StateBehaviour>> CreateStateBehaviour(const std::string& type,
                                                               const nlohmann::json& fields) const;

 private:
  template <class T>
  static void Add(std::vector<Ref<T>>& list, T& item);
  template <class T>
  static void Remove(std::vector<Ref<T>>& list, T& item);
  void RunAnimators(FramePhase phase);
  void RunClipPlayers();

  World* m_world;
  std::vector<Ref<Animator>> m_animators;
  std::vector<Ref<ClipPlayer>> m_clipPlayers;
  std::unordered_map<std::string, StateBehaviourFactory> m_factories;
  int m_running = 0;  // > 0 while the lists are walked; removals then only clear entries
};

}  // namespace platform
