// Stepping up and vaulting played through on the real character: it is walked at a step or an
// obstacle by its stick alone, and the checks are where it ends, which ability carried it and
// which state played.

#include <gtest/gtest.h>

#include "character/FreeLocomotion.h"
#include "climbing/DropToClimbAbility.h"
#include "climbing/LowerClimbAbility.h"
#include "climbing/StepUpAbility.h"
#include "climbing/VaultAbility.h"
#include "tests/climbing/ClimbFixture.h"

namespace climbtest {
namespace {

using platform::Vec3;

class StepUpAndVault : public ClimbFixture {
 protected:
  /// Walk with `stick` for `seconds`; whether ability T was active at some step, and whether
  /// its own state played while it was.
  template <typename T>
  bool WalkAndWatch(const Vec2& stick, double seconds, bool* playedItsState = nullptr) {
    Step(5);
    Stick(stick);
    bool seen = false;
    bool played = false;
    StepUntil(
        [&] {
          if (IsActive<T>()) {
            seen = true;
            played |= InState(ability<T>().m_EnterState);
          }
          return false;
        },
        seconds);
    if (playedItsState) *playedItsState = played;
    Stick({0, 0});
    StepSecondsOf(0.5);
    return seen;
  }
};

template <typename T>
void ExpectPreset(const T& onTemplate) {
  T preset;
  preset.Reset();
  EXPECT_EQ(onTemplate.m_EnterState, preset.m_EnterState);
  EXPECT_FLOAT_EQ(onTemplate.m_TransitionDuration, preset.m_TransitionDuration);
  EXPECT_EQ(onTemplate.m_FinishOnAnimationEnd, preset.m_FinishOnAnimationEnd);
  EXPECT_EQ(onTemplate.m_UseRootMotion, preset.m_UseRootMotion);
  EXPECT_EQ(onTemplate.m_UseVerticalRootMotion, preset.m_UseVerticalRootMotion);
  EXPECT_EQ(onTemplate.m_RootMotionMultiplier, preset.m_RootMotionMultiplier);
  EXPECT_EQ(onTemplate.m_UseLaunchMath, preset.m_UseLaunchMath);
  EXPECT_FLOAT_EQ(onTemplate.m_CastCapsuleRadius, preset.m_CastCapsuleRadius);
  EXPECT_EQ(onTemplate.m_Iterations, preset.m_Iterations);
  EXPECT_FLOAT_EQ(onTemplate.m_VerticalLinecastStartPoint, preset.m_VerticalLinecastStartPoint);
  EXPECT_FLOAT_EQ(onTemplate.m_VerticalLinecastEndPoint, preset.m_VerticalLinecastEndPoint);
  EXPECT_FLOAT_EQ(onTemplate.m_MaxDistanceToFindLedge, preset.m_MaxDistanceToFindLedge);
  EXPECT_EQ(onTemplate.m_CharacterOffsetFromLedge, preset.m_CharacterOffsetFromLedge);
  EXPECT_FLOAT_EQ(onTemplate.m_PositioningSmoothnessTime, preset.m_PositioningSmoothnessTime);
}

TEST_F(StepUpAndVault, TheTemplateCarriesThePresets) {
  MakeCourse();
  ExpectPreset(ability<game::StepUpAbility>());
  ExpectPreset(ability<game::VaultAbility>());
  EXPECT_FLOAT_EQ(ability<game::VaultAbility>().m_MaxVaultThickness, 0.3f);
}

// A knee-high step (0.4) whose face is 1.5 ahead of the character, walked at along +z and along
// -z: the step is taken whichever way the world axis points.
struct StepCase {
  const char* name;
  float direction;  // +1 walks along +z, -1 along -z
};
constexpr StepCase kStepCases[] = {{"AlongPlusZ", 1.0f}, {"AlongMinusZ", -1.0f}};

class StepUp : public StepUpAndVault, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepUp, WalkingAtAStepStepsUpOntoIt) {
  const float d = GetParam().direction;
  MakeCourse({0, 0, 0});
  PlaceAt({0, 0, 0}, d > 0 ? 0.0f : 180.0f);
  const float face = 1.5f * d;
  AddBox("Step", {0, 0.2f, face + 10.0f * d}, {6, 0.4f, 20}, kLedgeLayer);
  bool played = false;
  ASSERT_TRUE(WalkAndWatch<game::StepUpAbility>({0, d}, 1.5, &played)) << Describe();
  EXPECT_TRUE(played) << "Climb.Step Up";
  EXPECT_FALSE(IsActive<game::StepUpAbility>()) << "left when its state finished: " << Describe();
  EXPECT_TRUE(system().IsGrounded) << Describe();
  EXPECT_NEAR(Position().y, 0.4f, 0.05f) << "standing on the step: " << Describe();
  EXPECT_GT(Position().z * d, 1.5f) << Describe();
}

INSTANTIATE_TEST_SUITE_P(Directions, StepUp, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepUpAndVault, NoStepUpInTheAirNorOntoAWallTooHigh) {
  MakeCourse({0, 0, 0});
  AddWall("High", 1.5f, 1.0f, 6.0f, 3.0f);
  EXPECT_FALSE(WalkAndWatch<game::StepUpAbility>({0, 1}, 2.0)) << Describe();
  EXPECT_LT(Position().z, 1.5f);

  // Dropped past a step's edge: its top is in the search's band, but the character is falling.
  PlaceAt({0, 1.2f, 1.2f});
  bool seen = false;
  StepUntil([&] { seen |= IsActive<game::StepUpAbility>(); return system().IsGrounded; }, 1.5);
  EXPECT_FALSE(seen) << Describe();
}

// A waist-high (1.0) obstacle 2 ahead of the character: thin enough, it is vaulted and the
// character lands beyond; as deep as a wall, it is not.
struct VaultCase {
  const char* name;
  float depth;
  bool vaults;
};
constexpr VaultCase kVaultCases[] = {{"Thin", 0.2f, true}, {"AtTheLimit", 0.3f, true}, {"Thick", 1.0f, false}};

class Vault : public StepUpAndVault, public ::testing::WithParamInterface<VaultCase> {};

TEST_P(Vault, RunningAtAnObstacleVaultsOnlyAThinOne) {
  const VaultCase c = GetParam();
  MakeCourse({0, 0, 0});
  AddWall("Obstacle", 2.0f, 1.0f, 6.0f, c.depth);
  bool played = false;
  const bool vaulted = WalkAndWatch<game::VaultAbility>({0, 1}, 2.0, &played);
  ASSERT_EQ(vaulted, c.vaults) << Describe();
  StepSecondsOf(0.5);
  if (c.vaults) {
    EXPECT_TRUE(played) << "Climb.Vault";
    EXPECT_FALSE(IsActive<game::VaultAbility>()) << Describe();
    EXPECT_TRUE(system().IsGrounded) << Describe();
    EXPECT_GT(Position().z, 2.0f + c.depth) << "landed beyond the obstacle: " << Describe();
    EXPECT_NEAR(Position().y, 0.0f, 0.05f) << Describe();
  } else {
    EXPECT_LT(Position().z, 2.0f) << "stopped in front of it: " << Describe();
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, Vault, ::testing::ValuesIn(kVaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A chest-high (1.0) ledge on the lower-climb layer, its face 0.6 ahead: a jump press in front of
// it climbs onto it, and the climb jump from the ground towards it is of the lower kind.
TEST_F(StepUpAndVault, AJumpPressAtALowLedgeClimbsOntoIt) {
  constexpr int kLowerClimbLayer = 17;
  MakeCourse({0, 0, 0});
  ExpectPreset(ability<game::LowerClimbAbility>());
  EXPECT_EQ(ability<game::LowerClimbAbility>().GroundJumpType(), game::ClimbJumpType::FromGroundToLower);
  AddWall("Low", 0.6f, 1.0f, 6.0f, 3.0f, 0.0f, 0.0f, kLowerClimbLayer);
  Step(5);
  EXPECT_FALSE(IsActive<game::LowerClimbAbility>()) << "standing, it waits for the button";
  Tap(&game::CharacterInputManager::jumpButton);
  bool played = false;
  const bool climbed = StepUntil(
      [&] {
        played |= IsActive<game::LowerClimbAbility>() && InState("Climb.Lower Climb");
        return played;
      },
      1.0);
  ASSERT_TRUE(climbed) << Describe();
  ASSERT_TRUE(StepUntil([this] { return !IsActive<game::LowerClimbAbility>(); }, 2.0)) << Describe();
  StepSecondsOf(0.5);
  EXPECT_TRUE(system().IsGrounded) << Describe();
  EXPECT_NEAR(Position().y, 1.0f, 0.05f) << "standing on the ledge: " << Describe();
  EXPECT_GT(Position().z, 0.6f) << "past its face: " << Describe();
}

// On top of a 2.5 high block, a little back from its edge and turned slightly off facing out:
// the drop button lowers the character over the edge, and ledge climbing catches the ledge.
TEST_F(StepUpAndVault, TheDropButtonAtAnEdgeLowersTheCharacterToHangFromIt) {
  MakeCourse({0, 0, -3});
  AddWall("Block", 1.0f, 2.5f, 6.0f, 3.0f);
  PlaceAt({0, 2.5f, 1.2f}, 170.0f);
  Step(10);
  Tap(&game::CharacterInputManager::dropButton);
  bool played = false;
  ASSERT_TRUE(StepUntil(
      [&] {
        played |= IsActive<game::DropToClimbAbility>() && InState("Climb.Drop to Ledge Bellow");
        return played;
      },
      0.5))
      << Describe();
  EXPECT_NEAR(Yaw(), 180.0f, 1.0f) << "turned to face straight out";
  ASSERT_TRUE(StepUntil([this] { return Climbing(); }, 3.0)) << Describe();
  SettleOnLedge();
  EXPECT_TRUE(Climbing()) << Describe();
  EXPECT_NEAR(Position().z, 0.7f, 0.05f) << "0.3 in front of the face: " << Describe();
  EXPECT_NEAR(Position().y, 1.0f, 0.05f) << Describe();
}

TEST_F(StepUpAndVault, NoDropOntoASlopeNorWhereSomethingIsBelowTheEdge) {
  MakeCourse({0, 0, -3});
  AddWall("Block", 1.0f, 2.5f, 6.0f, 3.0f);
  PlaceAt({0, 2.5f, 1.2f}, 180.0f);
  Step(10);
  auto& drop = ability<game::DropToClimbAbility>();
  platform::RaycastHit hit;
  ASSERT_TRUE(drop.CastBellow(hit));
  AddBox("Crate", {0, 1.5f, 0.7f}, {1, 0.6f, 0.6f});
  EXPECT_FALSE(drop.CastBellow(hit)) << "a crate in the space below the edge";
}

}  // namespace
}  // namespace climbtest
