#pragma once
// AnimationSetBool: attached to a controller state; entering the state sets a bool parameter
// to false (so a one-shot bool that led into the state is released).

#include <string>

#include "platform/animation/StateBehaviour.h"

namespace platform {
class World;
}

namespace game {

class AnimationSetBool : public platform::StateBehaviour {
 public:
  std::string m_boolName;

  void OnStateEnter(platform::Animator& animator, const platform::AnimatorStateInfo& state, int layer) override;

  /// Let controller assets attach it to states: {"type": "AnimationSetBool", "m_boolName": "x"}.
  static void Register(platform::World& world);
};

}  // namespace game
