// Ladders played through: a ladder on its layer (forward +z, so the character climbs on its -z
// side facing +z), the character steered only by stick and button taps.

#include <gtest/gtest.h>

#include "character/FreeLocomotion.h"
#include "climbing/ClimbJump.h"
#include "climbing/LadderAbility.h"
#include "platform/physics/Collider.h"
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
  game::ClimbJump& jump() { return ability<game::ClimbJump>(); }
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

TEST_F(Ladder, ASidewaysHopFliesToTheLedgeBesideTheLadderAndIsCaughtThere) {
  // The ladder leans on a grey pillar taller than itself; the ledge goes on from the pillar's
  // right side, its face flush with the pillar's.
  MakeCourse({0, 0, 0.4f});
  AddLadder(-0.5f, 5.0f);
  AddBox("Pillar", {-0.05f, 3.0f, 1.7f}, {1.9f, 6, 1}, 0);
  platform::GameObject& ledge = AddBox("Ledge", {2.4f, 1.5f, 1.7f}, {3, 3, 1}, kLedgeLayer);
  ASSERT_TRUE(EnterFromGround()) << Describe();
  Stick({0, 1});
  ASSERT_TRUE(StepUntil([this] { return Position().y > 1.1f; }, 4.0)) << Describe();
  Stick({1, 0});
  Step(2);
  Tap(&game::CharacterInputManager::jumpButton);
  ASSERT_TRUE(StepUntil([this] { return jump().Active; }, 2.0)) << "the hop start hands over: " << Describe();
  EXPECT_EQ(jump().JumpType(), game::ClimbJumpType::Right);
  EXPECT_GT(jump().m_CharacterDesiredVelocity.x, 0.0f);
  EXPECT_TRUE(body().UseGravity()) << "off the ladder the body falls again";
  Stick({0, 0});
  ASSERT_TRUE(StepUntil([this] { return Climbing(); }, 2.0)) << Describe();
  SettleOnLedge();
  EXPECT_TRUE(Climbing()) << Describe();
  EXPECT_EQ(climbing().CurrentLedgeTransform(), &ledge);
  EXPECT_GT(Position().x, 1.1f) << "along the ledge, clear of the ladder: " << Describe();
  EXPECT_NEAR(Position().y, 1.5f, 0.05f) << "hanging under its top: " << Describe();
  EXPECT_NEAR(Position().z, 0.9f, 0.05f) << Describe();
}

TEST_F(Ladder, AClimbJumpOntoALadderIsCaughtOnlyLateInItsFlight) {
  // A hop from one ladder to the next: the hands box reaches the second ladder a few
  // centimetres into the flight, but the ladder waits for 80% of it.
  // The next ladder is made first, so that the boxes list it before the one left.
  MakeCourse({0, 0, 0.4f});
  platform::GameObject& next = AddBox("Next", {1.0f, 2.75f, 1.1f}, {0.6f, 6.5f, 0.2f}, kLadderLayer);
  AddLadder(-0.5f, 6.0f);
  ASSERT_TRUE(EnterFromGround()) << Describe();
  Stick({0, 1});
  // High up: the hop aims at the next ladder's middle at the height of the character's middle,
  // half a body below the hands, so it drops on the way.
  ASSERT_TRUE(StepUntil([this] { return Position().y > 2.5f; }, 6.0)) << Describe();
  Stick({1, 0});
  Step(2);
  Tap(&game::CharacterInputManager::jumpButton);
  ASSERT_TRUE(StepUntil([this] { return jump().Active; }, 2.0)) << Describe();
  Stick({0, 0});
  EXPECT_EQ(jump().JumpType(), game::ClimbJumpType::Right);
  const float entered = jump().AbilityEnterFixedTime;
  const float planned = jump().JumpTimeToTarget();
  ASSERT_GT(planned, 0.1f) << "a solved flight to the next ladder";
  ASSERT_TRUE(StepUntil([this] { return OnLadder(); }, 2.0)) << Describe();
  EXPECT_GE(ladder().AbilityEnterFixedTime - entered, 0.8f * planned - 1e-3f);
  EXPECT_EQ(ladder().m_CurrentLadderCollider.Get(), next.GetComponent<platform::Collider>());
  StepSecondsOf(0.5);
  EXPECT_TRUE(OnLadder()) << Describe();
  EXPECT_NEAR(Position().x, 1.0f, 0.02f) << "on the next ladder's centre line: " << Describe();
  EXPECT_NEAR(Position().z, 0.65f, 0.02f);
  EXPECT_TRUE(InState("Climb.Ladder")) << Describe();
}

// From the ground a jump with the stick held towards a ladder is aimed at it: nobody stands on
// a ladder, so a plain jump is never enough. The ladder catches it late in its flight. A ladder
// whose foot is above any jump's reach gets a plain jump, and nothing catches it.
struct GroundToLadderCase {
  const char* name;
  float bottom;
  bool climbJump;
};
constexpr GroundToLadderCase kGroundToLadder[] = {
    {"StandingOnTheGround", -0.5f, true},
    {"OutOfEveryJumpsReach", 3.5f, false},
};

class GroundToLadder : public Ladder, public ::testing::WithParamInterface<GroundToLadderCase> {};

TEST_P(GroundToLadder, IsAimedAtByTheClimbJumpWhereAJumpCanReachIt) {
  const GroundToLadderCase& c = GetParam();
  MakeCourse({0, 0, -1.5f});
  AddLadder(c.bottom, c.bottom + 5.0f);
  Step(5);
  Stick({0, 1});
  Tap(&game::CharacterInputManager::jumpButton);
  const bool jumped = StepUntil([this] { return jump().Active; }, 0.3);
  ASSERT_EQ(jumped, c.climbJump) << Describe();
  if (!jumped) {
    EXPECT_EQ(ActiveName(), "JumpAbility") << "a plain jump instead";
    Stick({0, 0});
    StepSecondsOf(1.5);
    EXPECT_FALSE(OnLadder()) << Describe();
    return;
  }
  EXPECT_EQ(jump().JumpType(), game::ClimbJumpType::FromGroundToHang);
  const float entered = jump().AbilityEnterFixedTime;
  const float planned = jump().JumpTimeToTarget();
  ASSERT_GT(planned, 0.0f) << "a solved flight";
  ASSERT_TRUE(StepUntil([this] { return OnLadder(); }, 2.0)) << Describe();
  EXPECT_GE(ladder().AbilityEnterFixedTime - entered, 0.8f * planned - 1e-3f);
  Stick({0, 0});
  StepSecondsOf(0.5);
  EXPECT_TRUE(OnLadder()) << Describe();
}

INSTANTIATE_TEST_SUITE_P(Ladders, GroundToLadder, ::testing::ValuesIn(kGroundToLadder),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Ladder, ALadderLeftIsNotCaughtAgainWithinATenthOfASecond) {
  MakeCourse({0, 0, -3});
  AddLadder(-0.5f, 8.0f);
  PlaceAt({0, 5.0f, 0.6f});
  ASSERT_TRUE(StepUntil([this] { return OnLadder(); }, 1.0)) << Describe();
  StepSecondsOf(0.3);
  Tap(&game::CharacterInputManager::dropButton);
  ASSERT_TRUE(StepUntil([this] { return !OnLadder(); }, 0.5)) << Describe();
  // Free to take this ladder again (as after a climb jump's end); the character falls along it.
  ladder().ResetLadder();
  const float left = ladder().AbilityExitFixedTime;
  ASSERT_TRUE(StepUntil([this] { return OnLadder(); }, 0.5)) << Describe();
  const float again = ladder().AbilityEnterFixedTime - left;
  EXPECT_GE(again, 0.1f - 1e-3f);
  EXPECT_LT(again, 0.15f) << "caught as soon as the window has passed";
}

TEST_F(Ladder, WithNoRoomAtTheTopTheJumpHopsUpToTheLedgeAbove) {
  // The ladder leans on a wall that goes on 1 above its top: no climb-out, the character holds
  // at the upper end until a jump with up input hops it to the wall's ledge.
  MakeCourse({0, 0, 0.4f});
  AddLadder(-0.5f, 4.0f);
  AddBox("Wall", {0, 2.5f, 1.7f}, {3, 5, 1}, kLedgeLayer);
  ASSERT_TRUE(EnterFromGround()) << Describe();
  Stick({0, 1});
  ASSERT_TRUE(StepUntil([this] { return ladder().CurrentCastResult == Cast::Bottom; }, 8.0)) << Describe();
  StepSecondsOf(1.0);
  EXPECT_TRUE(OnLadder()) << Describe();
  EXPECT_TRUE(InState("Climb.Ladder")) << "no climb-out without room: " << Describe();
  const float held = Position().y;
  EXPECT_LT(held, 4.0f - 1.8f + 0.6f) << "held at the upper end: " << Describe();
  Tap(&game::CharacterInputManager::jumpButton);
  EXPECT_EQ(ladder().m_JumpDirection, game::ClimbJumpType::Up);
  EXPECT_EQ(ladder().CurrentStatePlaying(), "Climb Up.Hop Up Start");
  ASSERT_TRUE(StepUntil([this] { return jump().Active; }, 2.0)) << Describe();
  EXPECT_EQ(jump().JumpType(), game::ClimbJumpType::Up);
  EXPECT_FALSE(ladder().m_LastLadderCollider) << "a hop up may come back to the same ladder";
  Stick({0, 0});
  ASSERT_TRUE(StepUntil([this] { return Climbing(); }, 2.0)) << Describe();
  SettleOnLedge();
  EXPECT_TRUE(Climbing()) << Describe();
  EXPECT_NEAR(Position().y, 5.0f - 1.5f, 0.05f) << "hanging from the wall's top: " << Describe();
}

}  // namespace
}  // namespace climbtest
