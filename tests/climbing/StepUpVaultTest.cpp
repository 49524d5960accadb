// Stepping up and vaulting played through on the real character: it is walked at a step or an
// obstacle by its stick alone, and the checks are where it ends, which ability carried it and
// which state played.

#include <gtest/gtest.h>

#include <cmath>

#include "character/FreeLocomotion.h"
#include "character/PingPongMover.h"
#include "climbing/DropToClimbAbility.h"
#include "climbing/LowerClimbAbility.h"
#include "climbing/StepUpAbility.h"
#include "climbing/VaultAbility.h"
#include "platform/physics/Rigidbody.h"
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

TEST_F(StepUpAndVault, TheTemplateCarriesThePresets) {
  MakeCourse();
  ExpectClimbingPreset(ability<game::StepUpAbility>());
  ExpectClimbingPreset(ability<game::VaultAbility>());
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
  ExpectClimbingPreset(ability<game::LowerClimbAbility>());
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


// A drop edge whose face leans back: a band 0.25 high at the top of a block's face, tilted about
// the edge, with room below it. Up to a normal of 0.1 upwards it is steep enough to drop over;
// from there on it is a slope.
struct SlopeCase {
  const char* name;
  float tiltDegrees;
  bool drops;
};
constexpr SlopeCase kSlopes[] = {{"NormalRises0087", 5.0f, true}, {"NormalRises0122", 7.0f, false}};

class DropEdge : public StepUpAndVault, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(DropEdge, IsRefusedWhereTheFaceBelowItIsASlope) {
  const SlopeCase& c = GetParam();
  MakeCourse({0, 0, -3});
  AddWall("Block", 1.2f, 2.5f, 6.0f, 3.0f);
  const float t = c.tiltDegrees * 3.14159265f / 180.0f;
  const float sn = std::sin(t), cs = std::cos(t);
  // Its top front edge on the block's, at (y 2.5, z 1.2); its face's normal (0, sin, -cos).
  platform::GameObject& band =
      AddBox("Band", {0, 2.5f - 0.025f * sn - 0.125f * cs, 1.2f + 0.025f * cs - 0.125f * sn}, {6, 0.25f, 0.05f},
             kLedgeLayer);
  band.GetTransform().SetEulerAngles({c.tiltDegrees, 0, 0});
  Step(1);
  PlaceAt({0, 2.5f, 1.3f}, 180.0f);
  platform::RaycastHit hit;
  const bool drops = ability<game::DropToClimbAbility>().CastBellow(hit);
  ASSERT_EQ(hit.collider.Get(), band.GetComponent<platform::Collider>()) << "the probe meets the band";
  EXPECT_NEAR(hit.normal.y, sn, 1e-3f);
  EXPECT_EQ(drops, c.drops) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Faces, DropEdge, ::testing::ValuesIn(kSlopes),
                         [](const auto& info) { return std::string(info.param.name); });

// On a block sliding sideways: for its first tenth of a second the drop holds the character at
// its start, carried along with the block; then its root motion lowers it over the edge, still
// carried along.
TEST_F(StepUpAndVault, TheDropHoldsItsStartForATenthOfASecondOnMovingGround) {
  MakeCourse({0, 0, -3});
  platform::GameObject& block = AddWall("Block", 1.0f, 2.5f, 8.0f, 3.0f);
  block.AddComponent<platform::Rigidbody>().SetKinematic(true);
  auto& mover = block.AddComponent<game::PingPongMover>();
  mover.m_Offset = Vec3(3.0f, 0.0f, 0.0f);
  mover.m_Period = 4.0f;
  PlaceAt({0, 2.5f, 1.2f}, 180.0f);
  Step(10);
  ASSERT_TRUE(system().IsGrounded) << Describe();
  auto& drop = ability<game::DropToClimbAbility>();
  (input().dropButton)->SetButtonState(true, false, true);
  ASSERT_TRUE(StepUntil([&] { return drop.Active; }, 0.2)) << Describe();
  (input().dropButton)->SetButtonState(false, false, false);
  const auto offset = [&] { return Position() - block.GetTransform().Position(); };
  const Vec3 start = offset();
  const float blockX = block.GetTransform().Position().x;
  // The steps before the enter time + 0.1 s (the enter step's own is the first): pinned at the
  // start, where this step's root motion (just fading in) adds less than a centimetre. The carry
  // of the enter step itself is lost (a new ability starts the ground tracking afresh).
  for (int i = 1; i <= 4; ++i) {
    Step();
    ASSERT_TRUE(drop.Active);
    EXPECT_NEAR(offset().y, start.y, 1e-3f) << "step " << i;
    EXPECT_NEAR(offset().z, start.z, 0.01f) << "step " << i;
  }
  EXPECT_NEAR(offset().x, start.x, 0.04f) << "carried along with the block";
  EXPECT_GT(std::fabs(block.GetTransform().Position().x - blockX), 0.05f) << "the block moved meanwhile";
  ASSERT_TRUE(StepUntil([&] { return !drop.Active; }, 3.0)) << Describe();
  EXPECT_GT(std::fabs(block.GetTransform().Position().x - blockX), 0.5f);
  EXPECT_LT(offset().y, start.y - 0.5f) << "lowered by its root motion";
  EXPECT_LT(offset().z, start.z - 0.2f) << "out over the edge";
  EXPECT_NEAR(offset().x, start.x, 0.1f) << "carried along all the way";
}

}  // namespace
}  // namespace climbtest
