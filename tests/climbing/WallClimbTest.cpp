// The wall climb played through: walls on the climbable-wall layer with their faces towards -z,
// the character steered only by stick and button taps (the camera looks along +z, so the stick's
// up is +z and its right +x).

#include <gtest/gtest.h>

#include <cmath>

#include "character/AnimatorManager.h"
#include "character/FreeLocomotion.h"
#include "climbing/ClimbJump.h"
#include "climbing/WallClimb.h"
#include "platform/physics/Collider.h"
#include "tests/climbing/ClimbFixture.h"

namespace climbtest {
namespace {

using platform::Vec3;

constexpr int kWallLayer = 26;

class WallClimbing : public ClimbFixture {
 protected:
  game::WallClimb& wall() { return ability<game::WallClimb>(); }
  bool OnWall() { return IsActive<game::WallClimb>(); }
  bool Hopping() { return IsActive<game::ClimbJump>(); }
  std::string Where() {
    return std::string(OnWall() ? "on the wall, " : "") + (Hopping() ? "hopping, " : "") + Describe();
  }
  float Multiplier() { return ability<game::AnimatorManager>().GetAnimationMultiplierParameter(); }
  float Phase() { return ability<game::AnimatorManager>().GetNormalizedTime(0, true); }

  /// A climbable panel 0.2 deep, its face at z = `faceZ`, from x0 to x1 and `bottom` to `top`.
  platform::GameObject& AddPanel(const std::string& name, float x0, float x1, float bottom, float top,
                                 float faceZ = 1.0f) {
    return AddBox(name, {0.5f * (x0 + x1), 0.5f * (bottom + top), faceZ + 0.1f}, {x1 - x0, top - bottom, 0.2f},
                  kWallLayer);
  }
  /// Walk at the wall and jump with the stick up; true once the wall is held.
  bool JumpAtWall() {
    WalkAndJump();
    return StepUntil([this] { return OnWall(); }, 1.0);
  }
  /// Let go of the stick and let the cycle come to rest.
  void Rest() {
    Stick({0, 0});
    StepSecondsOf(1.0);
  }
};

TEST_F(WallClimbing, TheTemplateCarriesThePreset) {
  MakeCourse();
  const game::WallClimb& onTemplate = wall();
  ExpectAbilityPreset(onTemplate);
  EXPECT_EQ(onTemplate.m_ClimbableMask, 1 << kWallLayer);
  EXPECT_EQ(onTemplate.m_ClimbJump.Get(), &ability<game::ClimbJump>());
}

TEST_F(WallClimbing, AJumpAtTheFootGrabsTheWallAndUpClimbsOverTheTop) {
  MakeCourse({0, 0, 0});
  AddPanel("Wall", -2, 2, 0, 3);
  AddBox("Top", {0, 2.5f, 2.7f}, {4, 1, 3});  // walkable, level with the wall's top
  ASSERT_TRUE(JumpAtWall()) << Where();
  StepSecondsOf(0.3);
  EXPECT_TRUE(OnWall()) << "up held: the ground at the feet does not end the climb: " << Where();
  EXPECT_NEAR(Position().z, 0.68f, 0.02f) << "held 0.32 off the face";
  EXPECT_NEAR(Yaw(), 0.0f, 1.0f) << "facing the wall";
  EXPECT_TRUE(InState("Climb.Wall")) << Where();
  EXPECT_FALSE(body().UseGravity());
  EXPECT_GT(Position().y, 0.05f) << "the cycle climbs: " << Where();

  ASSERT_TRUE(StepUntil([this] { return wall().CurrentStatePlaying() == "Climb Up.Wall Climb Over"; }, 8.0))
      << Where();
  EXPECT_NEAR(Position().y, 3.0f - 1.8f, 0.05f) << "the top edge came to hand height";
  // Let go of the stick: the climb over goes on to its end, also over the lip of the top,
  // where the ground is already within reach of the feet.
  Stick({0, 0});
  ASSERT_TRUE(StepUntil([this] { return !OnWall(); }, 3.0)) << Where();
  StepSecondsOf(0.5);
  EXPECT_TRUE(IsActive<game::FreeLocomotion>()) << Where();
  EXPECT_TRUE(system().IsGrounded);
  EXPECT_NEAR(Position().y, 3.0f, 0.05f) << Where();
  EXPECT_GT(Position().z, 1.3f) << "standing on the top, clear of the edge";
  EXPECT_TRUE(body().UseGravity());
}

TEST_F(WallClimbing, WithoutInputTheCycleFreezesAtItsRestPhaseAndHolds) {
  MakeCourse({0, 0, -3});
  AddPanel("Wall", -2, 2, 0, 8);
  PlaceAt({0, 3.0f, 0.6f});
  ASSERT_TRUE(StepUntil([this] { return OnWall(); }, 0.5)) << Where();
  Stick({0, 1});
  StepSecondsOf(0.9);  // part way through a cycle
  Stick({0.1f, 0.15f});  // within the dead zone: no input
  ASSERT_TRUE(StepUntil([this] { return Multiplier() == 0.0f; }, 1.2)) << Where();
  const float phase = Phase();
  EXPECT_TRUE(std::abs(phase - 0.4f) <= 0.1f + 0.03f || phase <= 0.05f + 0.03f) << "froze at phase " << phase;
  const float held = Position().y;
  StepSecondsOf(1.0);
  EXPECT_TRUE(OnWall()) << Where();
  EXPECT_NEAR(Position().y, held, 0.01f) << "no drift at rest";
  EXPECT_NEAR(Phase(), phase, 1e-4f);
}

TEST_F(WallClimbing, DownClimbsDownAndStopsWhereTheWallEndsBelowTheFeet) {
  MakeCourse({0, 0, -3});
  AddPanel("Wall", -2, 2, 2.0f, 8);  // hangs 2 above the ground
  PlaceAt({0, 4.0f, 0.6f});
  ASSERT_TRUE(StepUntil([this] { return OnWall(); }, 0.5)) << Where();
  Stick({0, -1});
  StepSecondsOf(1.0);
  EXPECT_LT(Position().y, 3.8f) << "climbing down: " << Where();
  StepSecondsOf(4.0);
  EXPECT_TRUE(OnWall()) << "still held at the lower end: " << Where();
  EXPECT_GT(Position().y, 1.8f) << "the feet stop about the wall's lower end: " << Where();
  EXPECT_EQ(Multiplier(), 0.0f);
}

TEST_F(WallClimbing, ADropLetsGoAndTheSameWallIsNotGrabbedAgainUntilTheGround) {
  MakeCourse({0, 0, -3});
  platform::GameObject& panel = AddPanel("Wall", -2, 2, 0, 8);
  PlaceAt({0, 4.0f, 0.6f});
  ASSERT_TRUE(StepUntil([this] { return OnWall(); }, 0.5)) << Where();
  StepSecondsOf(0.3);
  Tap(&game::CharacterInputManager::dropButton);
  ASSERT_TRUE(StepUntil([this] { return !OnWall(); }, 0.3)) << Where();
  EXPECT_EQ(wall().CurrentCollider.Get(), panel.GetComponent<platform::Collider>());
  ASSERT_TRUE(StepUntil([this] { return system().IsGrounded; }, 2.0)) << Where();
  EXPECT_FALSE(OnWall()) << "fell past the wall just left: " << Where();
  Step(3);
  EXPECT_FALSE(wall().CurrentCollider) << "the ground clears the last wall";
  ASSERT_TRUE(StepUntil([this] { return IsActive<game::FreeLocomotion>(); }, 2.0)) << Where();
  EXPECT_TRUE(JumpAtWall()) << "grabbed again after the ground: " << Where();
}

TEST_F(WallClimbing, AHopFromAWideWallIsCaughtByTheSameWallOnlyOnceTheClimbJumpHasEnded) {
  MakeCourse({0, 0, -3});
  platform::GameObject& panel = AddPanel("Wall", -10, 10, 0, 12);
  PlaceAt({0, 7.0f, 0.6f});
  ASSERT_TRUE(StepUntil([this] { return OnWall(); }, 0.5)) << Where();
  Rest();
  Stick({1, 0});
  Step(2);
  Tap(&game::CharacterInputManager::jumpButton);
  ASSERT_TRUE(StepUntil([this] { return Hopping(); }, 0.2)) << Where();
  // The whole flight passes along the wall just left without a grab.
  while (Hopping()) {
    ASSERT_FALSE(OnWall());
    Step();
  }
  EXPECT_GT(Position().y, 1.0f) << "the jump ended in the air: " << Where();
  ASSERT_TRUE(StepUntil([this] { return OnWall(); }, 0.3)) << "grabbed again once the jump is over: " << Where();
  StepSecondsOf(0.2);
  EXPECT_TRUE(OnWall()) << Where();
  EXPECT_EQ(wall().CurrentCollider.Get(), panel.GetComponent<platform::Collider>());
  EXPECT_GT(Position().x, 2.0f) << "hopped along it first";
}

TEST_F(WallClimbing, TheDropButtonIsIgnoredDuringTheMoveIntoPlace) {
  MakeCourse({0, 0, -3});
  AddPanel("Wall", -2, 2, 0, 8);
  PlaceAt({0, 4.0f, 0.1f});  // 0.9 off the face: a few steps of moving in
  ASSERT_TRUE(StepUntil([this] { return OnWall(); }, 0.5)) << Where();
  ASSERT_TRUE(system().IsRoutinePlaying);
  Tap(&game::CharacterInputManager::dropButton);
  StepSecondsOf(0.2);
  EXPECT_TRUE(OnWall()) << Where();
  EXPECT_FALSE(system().IsRoutinePlaying);
}

TEST_F(WallClimbing, UpAtATopWithoutRoomHoldsAndOnlyAJumpHopsUp) {
  MakeCourse({0, 0, -3});
  AddPanel("Wall", -2, 2, 0, 3);
  AddBox("Block", {0, 3.9f, 1.75f}, {4, 1.2f, 1.5f});  // an overhang on the top, in front of the head
  PlaceAt({0, 0.5f, 0.6f});
  ASSERT_TRUE(StepUntil([this] { return OnWall(); }, 0.5)) << Where();
  Stick({0, 1});
  StepSecondsOf(3.0);
  EXPECT_TRUE(OnWall()) << Where();
  EXPECT_TRUE(InState("Climb.Wall")) << "no climb over: " << Where();
  EXPECT_NEAR(Position().y, 1.2f, 0.1f) << "stops with the top edge at hand height";
  Tap(&game::CharacterInputManager::jumpButton);
  ASSERT_TRUE(StepUntil([this] { return Hopping(); }, 0.3)) << Where();
  EXPECT_EQ(ability<game::ClimbJump>().JumpType(), game::ClimbJumpType::Up);
}

// Three panels side by side: a hop from the middle one is caught by its neighbour; a weak
// sideways push does not hop at all.
struct HopCase {
  float x;
  const char* caughtBy;  ///< null: no hop, still on the middle panel
};
constexpr HopCase kHopCases[] = {{1.0f, "Right"}, {-1.0f, "Left"}, {0.15f, nullptr}};

class WallSideHop : public WallClimbing, public ::testing::WithParamInterface<HopCase> {};

TEST_P(WallSideHop, GoesToTheClimbJumpAndTheNextPanelCatchesIt) {
  const HopCase c = GetParam();
  MakeCourse({0, 0, -3});
  AddPanel("Left", -5, -1, 0, 8);
  platform::GameObject& middle = AddPanel("Middle", -1, 1, 0, 8);
  AddPanel("Right", 1, 5, 0, 8);
  PlaceAt({0, 3.0f, 0.6f});
  ASSERT_TRUE(StepUntil([this] { return OnWall(); }, 0.5)) << Where();
  Rest();
  Stick({c.x, 0});
  Step(2);
  Tap(&game::CharacterInputManager::jumpButton);
  if (!c.caughtBy) {
    StepSecondsOf(0.5);
    EXPECT_TRUE(OnWall()) << Where();
    EXPECT_EQ(wall().CurrentCollider.Get(), middle.GetComponent<platform::Collider>());
    return;
  }
  ASSERT_TRUE(StepUntil([this] { return Hopping(); }, 0.2)) << Where();
  ASSERT_TRUE(StepUntil([this] { return OnWall(); }, 1.0)) << "caught by the next panel: " << Where();
  Stick({0, 0});
  StepSecondsOf(0.3);
  ASSERT_TRUE(OnWall()) << Where();
  const platform::Collider* held = wall().CurrentCollider.Get();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->GetGameObject().Name(), c.caughtBy) << Where();
  EXPECT_NEAR(Position().z, 0.68f, 0.03f) << "facing the wall again, held off it";
  EXPECT_GT(Position().y, 2.0f) << Where();
}

INSTANTIATE_TEST_SUITE_P(Sides, WallSideHop, ::testing::ValuesIn(kHopCases));

// A wall that turns away at x = 0: the flat part from x -3 to 0, then a part running back at
// 60 degrees. A jump near the bend is refused; away from it the same wall is grabbed.
struct BendCase {
  float x;
  bool grabbed;
};
constexpr BendCase kBendCases[] = {{-1.5f, true}, {-0.2f, false}};

class WallBend : public WallClimbing, public ::testing::WithParamInterface<BendCase> {};

TEST_P(WallBend, IsClimbedOnlyWhereBothSideRaysMeetTheSameFace) {
  const BendCase c = GetParam();
  MakeCourse({c.x, 0, 0});
  AddPanel("Flat", -3, 0, 0, 4);
  // 2 long, 0.2 deep, its face's near edge at (0, 1): centre 1 along (0.5, 0, 0.866) plus
  // 0.1 behind the face along (-0.866, 0, 0.5).
  platform::GameObject& bent = AddBox("Bent", {0.5f - 0.0866f, 2, 1 + 0.866f + 0.05f}, {2, 4, 0.2f}, kWallLayer);
  bent.GetTransform().SetEulerAngles({0, -60, 0});
  WalkAndJump();
  const bool grabbed = StepUntil([this] { return OnWall(); }, 1.0);
  EXPECT_EQ(grabbed, c.grabbed) << Where();
  if (!c.grabbed) {
    Stick({0, 0});
    EXPECT_TRUE(StepUntil([this] { return IsActive<game::FreeLocomotion>(); }, 2.0)) << Where();
    EXPECT_LT(Position().z, 1.0f);
    EXPECT_NEAR(Position().y, 0.0f, 0.05f) << "back on the ground in front of it";
  }
}

INSTANTIATE_TEST_SUITE_P(Near, WallBend, ::testing::ValuesIn(kBendCases));

// Before the grab the rays aim at the nearest wall when it lies within 100 degrees of the
// facing; a wall behind the character is searched straight ahead and so not found.
struct AimCase {
  float yaw;
  bool grabbed;
};
constexpr AimCase kAimCases[] = {{90.0f, true}, {-90.0f, true}, {180.0f, false}};

class WallAim : public WallClimbing, public ::testing::WithParamInterface<AimCase> {};

TEST_P(WallAim, AtTheNearestWallUnlessItIsBehind) {
  const AimCase c = GetParam();
  MakeCourse({0, 0, -3});
  AddPanel("Wall", -2, 2, 0, 8);
  PlaceAt({0, 4.0f, 0.6f}, c.yaw);
  const bool grabbed = StepUntil([this] { return OnWall(); }, 0.3);
  EXPECT_EQ(grabbed, c.grabbed) << Where();
  if (grabbed) {
    StepSecondsOf(0.3);
    EXPECT_NEAR(Yaw(), 0.0f, 2.0f) << "turned to face the wall";
  }
}

INSTANTIATE_TEST_SUITE_P(Facings, WallAim, ::testing::ValuesIn(kAimCases));

}  // namespace
}  // namespace climbtest
