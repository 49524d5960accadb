#pragma once
// ClimbFixture: the character fixture with ledges. A course in code (flat ground, the real
// character), walls on the ledge layer, and the helpers the scenarios share: a jump at a wall,
// the ability, the base layer's state, and the check that the template carries an ability's
// preset.

#include <gtest/gtest.h>

#include <string>

#include "climbing/ClimbIK.h"
#include "climbing/ClimbingAbility.h"
#include "platform/animation/Animator.h"
#include "platform/core/TypeName.h"
#include "tests/testkit/AbilityPreset.h"
#include "tests/testkit/CharacterFixture.h"

namespace climbtest {

using testkit::ExpectAbilityPreset;

/// The template carries the preset of an ability on the climbing base: the settings of every
/// ability, and the base's ledge search and pose.
template <class T>
void ExpectClimbingPreset(const T& onTemplate) {
  ExpectAbilityPreset(onTemplate);
  T preset;
  preset.Reset();
  const std::string name(platform::TypeNameOf<T>());
  EXPECT_EQ(onTemplate.m_UseLaunchMath, preset.m_UseLaunchMath) << name;
  EXPECT_EQ(onTemplate.m_UpdateCastByVerticalSpeed, preset.m_UpdateCastByVerticalSpeed) << name;
  EXPECT_FLOAT_EQ(onTemplate.m_CastCapsuleRadius, preset.m_CastCapsuleRadius) << name;
  EXPECT_EQ(onTemplate.m_Iterations, preset.m_Iterations) << name;
  EXPECT_FLOAT_EQ(onTemplate.m_VerticalLinecastStartPoint, preset.m_VerticalLinecastStartPoint) << name;
  EXPECT_FLOAT_EQ(onTemplate.m_VerticalLinecastEndPoint, preset.m_VerticalLinecastEndPoint) << name;
  EXPECT_FLOAT_EQ(onTemplate.m_MaxDistanceToFindLedge, preset.m_MaxDistanceToFindLedge) << name;
  EXPECT_EQ(onTemplate.m_CharacterOffsetFromLedge, preset.m_CharacterOffsetFromLedge) << name;
  EXPECT_FLOAT_EQ(onTemplate.m_PositioningSmoothnessTime, preset.m_PositioningSmoothnessTime) << name;
}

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

  /// Settle, walk forward (stick up) for three steps and press jump; the stick stays up.
  void WalkAndJump() {
    Step(5);
    Stick({0, 1});
    Step(3);
    Tap(&game::CharacterInputManager::jumpButton);
  }
  /// Walk at the wall and jump; true once a ledge is held.
  bool JumpAtWall() {
    WalkAndJump();
    const bool caught = StepUntil([this] { return Climbing(); }, 1.5);
    Stick({0, 0});
    return caught;
  }
  /// Let the grab and the smooth move play out into the idle.
  void SettleOnLedge() { StepSecondsOf(1.2); }
};

}  // namespace climbtest
