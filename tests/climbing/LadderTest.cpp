// Ladders played through: a ladder on its layer (forward +z, so the character climbs on its -z
// side facing +z), the character steered only by stick and button taps.

#include <gtest/gtest.h>

#include "character/FreeLocomotion.h"
#include "climbing/LadderAbility.h"
#include "tests/climbing/ClimbFixture.h"

namespace climbtest {
namespace {

using platform::Vec3;
using Cast = game::LadderAbility::LadderCastResult;

class Ladder : public ClimbFixture {
 protected:
  game::LadderAbility& ladder() { return ability<game::LadderAbility>(); }
  bool OnLadder() { return IsActive<game::LadderAbility>(); }
  /// A ladder 0.6 wide (standing ones reach into the ground, so the feet box finds them) and 0.2 deep whose back face is at z = 1, from `bottom` to `top`.
  platform::GameObject& AddLadder(float bottom, float top) {
    return AddBox("Ladder", {0, 0.5f * (top + bottom), 1.1f}, {0.6f, top - bottom, 0.2f}, kLadderLayer);
  }
  /// A platform behind the ladder, level with its top.
  void AddTopPlatform(float top) { AddBox("Platform", {0, top - 0.5f, 2.7f}, {3, 1, 3.0f}); }
  bool EnterFromGround() {
    Step(5);
    Tap(&game::CharacterInputManager::jumpButton);
    return StepUntil([this] { return OnLadder(); }, 1.5);
  }
};

TEST_F(Ladder, ClimbUpAndOutOntoThePlatformAtTheTop) {
  MakeCourse({0, 0, 0.4f});
  AddLadder(-0.5f, 4.0f);
  AddTopPlatform(4.0f);
  ASSERT_TRUE(EnterFromGround()) << Describe();
  StepSecondsOf(0.3);
  EXPECT_NEAR(Position().z, 0.65f, 0.02f) << "held 0.35 from the back face";
  EXPECT_NEAR(Position().x, 0.0f, 0.02f) << "on the centre line";
  EXPECT_TRUE(InState("Climb.Ladder")) << Describe();
  EXPECT_FALSE(body().UseGravity());

  Stick({0, 1});
  ASSERT_TRUE(StepUntil([this] { return InState("Climb Up.Brace Climb Up"); }, 8.0)) << Describe();
  ASSERT_TRUE(StepUntil([this] { return !OnLadder(); }, 4.0)) << Describe();
  Stick({0, 0});
  StepSecondsOf(0.5);
  EXPECT_TRUE(IsActive<game::FreeLocomotion>()) << Describe();
  EXPECT_NEAR(Position().y, 4.0f, 0.1f) << Describe();
  EXPECT_GT(Position().z, 1.0f) << "on the platform behind the ladder";
}

TEST_F(Ladder, DownInputAtTheBottomStepsOffOntoTheGround) {
  MakeCourse({0, 0, 0.4f});
  AddLadder(-0.5f, 4.0f);
  ASSERT_TRUE(EnterFromGround()) << Describe();
  Stick({0, 1});
  StepSecondsOf(1.0);
  const float high = Position().y;
  EXPECT_GT(high, 0.5f) << Describe();
  Stick({0, -1});
  ASSERT_TRUE(StepUntil([this] { return !OnLadder(); }, 6.0)) << Describe();
  Stick({0, 0});
  StepSecondsOf(0.5);
  EXPECT_TRUE(system().IsGrounded) << Describe();
  EXPECT_NEAR(Position().y, 0.0f, 0.05f);
}

TEST_F(Ladder, AtTheLowerEndDownInputIsIgnored) {
  // The ladder starts 1 above the ground: hanging at its foot the feet box finds nothing.
  MakeCourse({0, 0, 0.4f});
  AddLadder(1.0f, 5.0f);
  PlaceAt({0, 1.2f, 0.65f});
  ASSERT_TRUE(StepUntil([this] { return OnLadder(); }, 1.0)) << Describe();
  EXPECT_GE(ladder().EnterTargetPosition.y, 1.0f) << "the entry move starts at the ladder's lowest point";
  Stick({0, -1});
  ASSERT_TRUE(StepUntil([this] { return ladder().CurrentCastResult == Cast::Top; }, 2.0)) << Describe();
  StepSecondsOf(0.3);
  const float held = Position().y;
  StepSecondsOf(1.0);
  EXPECT_TRUE(OnLadder()) << Describe();
  EXPECT_EQ(ladder().CurrentCastResult, Cast::Top);
  EXPECT_GE(Position().y, held - 0.01f) << Describe();
}

TEST_F(Ladder, FallingPastALadderCatchesItAndNotTheSameOneAgainAfterADrop) {
  MakeCourse({0, 0, -3});
  AddLadder(-0.5f, 6.0f);
  PlaceAt({0, 4.0f, 0.6f});
  ASSERT_TRUE(StepUntil([this] { return OnLadder(); }, 1.0)) << Describe();
  StepSecondsOf(0.3);
  Tap(&game::CharacterInputManager::dropButton);
  ASSERT_TRUE(StepUntil([this] { return !OnLadder(); }, 0.5)) << Describe();
  StepSecondsOf(0.3);
  EXPECT_FALSE(OnLadder()) << "the ladder just left is not caught again: " << Describe();
  EXPECT_TRUE(ladder().m_LastLadderCollider);
}

struct SideCase {
  float x;
  const char* state;
  game::ClimbJumpType armed;
};
constexpr SideCase kSideCases[] = {
    {1.0f, "Climb Right.Hop Start", game::ClimbJumpType::Right},
    {-1.0f, "Climb Left.Hop Start", game::ClimbJumpType::Left},
    {0.3f, nullptr, game::ClimbJumpType::Noone},  // too weak: neither hops nor drops
};

class LadderSideJump : public Ladder, public ::testing::WithParamInterface<SideCase> {};

TEST_P(LadderSideJump, NeedsSidewaysInputBeyondHalfInTheFrameOfThePress) {
  const SideCase c = GetParam();
  MakeCourse({0, 0, 0.4f});
  AddLadder(-0.5f, 6.0f);
  ASSERT_TRUE(EnterFromGround()) << Describe();
  Stick({0, 1});
  StepSecondsOf(0.8);
  Stick({c.x, 0});
  Step(2);
  Tap(&game::CharacterInputManager::jumpButton);
  Step(3);
  EXPECT_EQ(ladder().m_JumpDirection, c.armed) << Describe();
  if (c.state) {
    EXPECT_EQ(ladder().CurrentStatePlaying(), c.state) << Describe();
  } else {
    EXPECT_TRUE(OnLadder()) << Describe();
    EXPECT_TRUE(InState("Climb.Ladder")) << Describe();
  }
}

INSTANTIATE_TEST_SUITE_P(Sides, LadderSideJump, ::testing::ValuesIn(kSideCases));

}  // namespace
}  // namespace climbtest
