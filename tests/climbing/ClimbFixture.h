#pragma once
// ClimbFixture: the character fixture with ledges. A course in code (flat ground, the real
// character), walls on the ledge layer, and the helpers the scenarios share: a jump at a wall,
// the ability, and the base layer's state.

#include <string>

#include "climbing/ClimbIK.h"
#include "climbing/ClimbingAbility.h"
#include "platform/animation/Animator.h"
#include "tests/testkit/CharacterFixture.h"

namespace climbtest {

class ClimbFixture : public testkit::CharacterFixture {
 protected:
  static constexpr int kLedgeLayer = 18;
  static constexpr int kLadderLayer = 20;
  static constexpr int kContinuationLayer = 21;

  game::ClimbingAbility& climbing() { return ability<game::ClimbingAbility>(); }
  game::ClimbIK& ik() { return ability<game::ClimbIK>(); }
  platform::Animator& animator() { return *character().GetComponent<platform::Animator>(); }
  bool Climbing() { return IsActive<game::ClimbingAbility>(); }
  /// The base layer's current state, full path ("Base Layer.Climb.Hang Idle").
  std::string State() { return animator().CurrentStateName(0); }
  bool InState(const std::string& name) { return animator().GetCurrentAnimatorStateInfo(0).IsName(name); }
  std::string Describe() {
    const Vec3 p = Position();
    return ActiveName() + (Climbing() ? " (climbing)" : "") + " in " + State() + " at (" + std::to_string(p.x) + ", " +
           std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
  }

  /// A wall on the ledge layer: its face towards -z at `faceZ`, centred on x, its top at `top`.
  platform::GameObject& AddWall(const std::string& name, float faceZ, float top, float width = 6.0f,
                                float depth = 1.0f, float x = 0.0f, float bottom = 0.0f, int layer = kLedgeLayer) {
    return AddBox(name, {x, 0.5f * (top + bottom), faceZ + 0.5f * depth}, {width, top - bottom, depth}, layer);
  }

  /// Walk at the wall from `distance` in front of it and jump; true once a ledge is held.
  bool JumpAtWall() {
    Step(5);
    Stick({0, 1});
    Step(3);
    Tap(&game::CharacterInputManager::jumpButton);
    const bool caught = StepUntil([this] { return Climbing(); }, 1.5);
    Stick({0, 0});
    return caught;
  }
  /// Let the grab and the smooth move play out into the idle.
  void SettleOnLedge() { StepSecondsOf(1.2); }
};

}  // namespace climbtest
