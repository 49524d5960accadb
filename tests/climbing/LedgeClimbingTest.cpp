// Ledge climbing played through: the character is steered only through its input manager (stick
// and button taps, as a player or a stage script gives them) on small courses built in code,
// and the checks are what a player sees: where it hangs, which state plays, whether it holds.

#include <gtest/gtest.h>

#include <cmath>

#include "character/AnimatorManager.h"
#include "character/FallAbility.h"
#include "character/FreeLocomotion.h"
#include "character/JumpAbility.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "character/PingPongMover.h"
#include "platform/graphics/DebugDraw.h"
#include "tests/climbing/ClimbFixture.h"

namespace climbtest {
namespace {

using platform::Vec3;
struct Vec2Like {
  float x, y;
};

class LedgeClimbing : public ClimbFixture {
 protected:
  platform::BoxCollider& AddLedgeWithContinuation();
};

TEST_F(LedgeClimbing, TheTemplateCarriesThePresetAndTakesOverFromTheAir) {
  MakeCourse();
  game::ClimbingAbility& onTemplate = climbing();
  ExpectClimbingPreset(onTemplate);
  EXPECT_EQ(onTemplate.m_ClimbableMask, (1 << kLedgeLayer) | (1 << 19));
  const auto mayInterrupt = [&](const game::ThirdPersonAbility& other) {
    for (const auto& a : onTemplate.IgnoreAbilities) {
      if (a.Get() == &other) return true;
    }
    return false;
  };
  EXPECT_TRUE(mayInterrupt(ability<game::FallAbility>()));
  EXPECT_TRUE(mayInterrupt(ability<game::JumpAbility>()));
  EXPECT_TRUE(ik().m_System) << "the hands and feet are ticked by the character's modifier list";
}

// A wall 2.5 high whose face is at z = 1, the character 3.5 in front of it.
TEST_F(LedgeClimbing, JumpAtAWallGrabItsLedgeAndClimbUp) {
  MakeCourse({0, 0, -2.5f});
  AddWall("Wall", 1.0f, 2.5f);
  ASSERT_TRUE(JumpAtWall()) << Describe();
  EXPECT_EQ(climbing().startState, "Climb.Brace From Top") << "caught while falling from the jump's top";
  SettleOnLedge();
  ASSERT_TRUE(Climbing()) << Describe();
  EXPECT_TRUE(climbing().bWallOnFoot) << "a wall down to the feet: braced";
  EXPECT_TRUE(InState("Climb.Braced Idle")) << Describe();
  EXPECT_NEAR(Position().y, 1.0f, 0.02f) << "1.5 below the top";
  EXPECT_NEAR(Position().z, 0.7f, 0.03f) << "0.3 from the face";

  Stick({0, 1});
  ASSERT_TRUE(StepUntil([this] { return !Climbing(); }, 3.0)) << Describe();
  Stick({0, 0});
  StepSecondsOf(0.5);
  EXPECT_TRUE(IsActive<game::FreeLocomotion>()) << Describe();
  EXPECT_TRUE(system().IsGrounded);
  EXPECT_NEAR(Position().y, 2.5f, 0.05f) << "standing on the top";
  EXPECT_GT(Position().z, 1.1f);
}

TEST_F(LedgeClimbing, NoRoomAboveLeavesTheCharacterHanging) {
  MakeCourse({0, 0, -2.5f});
  AddWall("Wall", 1.0f, 2.5f);
  AddBox("Crate", {0, 3.0f, 1.6f}, {6, 1, 0.8f}, 0);
  ASSERT_TRUE(JumpAtWall()) << Describe();
  SettleOnLedge();
  Stick({0, 1});
  StepSecondsOf(2.0);
  EXPECT_TRUE(Climbing()) << Describe();
  EXPECT_TRUE(InState("Climb.Braced Idle")) << Describe();
  EXPECT_NEAR(Position().y, 1.0f, 0.02f);
}

TEST_F(LedgeClimbing, FallingPastALedgeGrabsItFromTop) {
  MakeCourse({0, 0, -3});
  AddWall("Wall", 1.0f, 3.0f);
  PlaceAt({0, 4.2f, 0.55f});
  ASSERT_TRUE(StepUntil([this] { return Climbing(); }, 2.0)) << Describe();
  EXPECT_EQ(climbing().startState, "Climb.Brace From Top");
  SettleOnLedge();
  EXPECT_NEAR(Position().y, 1.5f, 0.02f) << Describe();
  EXPECT_TRUE(InState("Climb.Braced Idle")) << Describe();
}

TEST_F(LedgeClimbing, AFreeHangingLedgeHangsWithNoFeetOnTheWall) {
  MakeCourse({0, 0, -2.5f});
  // A slab from 1.8 to 2.5: nothing in front of the feet.
  AddWall("Slab", 1.0f, 2.5f, 6.0f, 1.0f, 0.0f, 1.8f);
  ASSERT_TRUE(JumpAtWall()) << Describe();
  EXPECT_EQ(climbing().startState, "Climb.Begin Hang");
  SettleOnLedge();
  EXPECT_FALSE(climbing().bWallOnFoot);
  EXPECT_TRUE(ik().OnHang());
  EXPECT_TRUE(InState("Climb.Hang Idle")) << Describe();

  // The hands lie on the ledge's top edge.
  for (auto goal : {platform::AvatarIKGoal::RightHand, platform::AvatarIKGoal::LeftHand}) {
    const Vec3 hand = animator().GetIKPosition(goal);
    EXPECT_NEAR(hand.y, 2.5f, 0.05f);
    EXPECT_NEAR(hand.z, 1.0f, 0.05f);
  }
  EXPECT_NEAR(animator().GetIKPositionWeight(platform::AvatarIKGoal::RightFoot), 0.0f, 1e-6f) << "feet free";
}

TEST_F(LedgeClimbing, BracedFeetGoalsLieOnTheWall) {
  MakeCourse({0, 0, -2.5f});
  AddWall("Wall", 1.0f, 2.5f);
  ASSERT_TRUE(JumpAtWall()) << Describe();
  SettleOnLedge();
  ASSERT_TRUE(climbing().bWallOnFoot);
  for (auto goal : {platform::AvatarIKGoal::RightFoot, platform::AvatarIKGoal::LeftFoot}) {
    EXPECT_NEAR(animator().GetIKPosition(goal).z, 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(animator().GetIKPositionWeight(goal), 1.0f);
  }
  for (auto goal : {platform::AvatarIKGoal::RightHand, platform::AvatarIKGoal::LeftHand}) {
    EXPECT_NEAR(animator().GetIKPosition(goal).y, 2.5f, 0.05f);
  }
}

TEST_F(LedgeClimbing, DroppingOffIsNotCaughtAgainUntilTheGround) {
  MakeCourse({0, 0, -2.5f});
  AddWall("Wall", 1.0f, 2.5f, 3.0f);
  AddWall("Other", 1.0f, 2.5f, 3.0f, 1.0f, 4.0f);
  ASSERT_TRUE(JumpAtWall()) << Describe();
  SettleOnLedge();
  Tap(&game::CharacterInputManager::dropButton);
  ASSERT_TRUE(StepUntil([this] { return !Climbing(); }, 1.5)) << Describe();
  EXPECT_TRUE(climbing().m_HasJumpFromLedge);

  // Put back in reach of the same ledge while still in the air: it is not caught.
  PlaceAt({0, 1.1f, 0.6f});
  ASSERT_TRUE(StepUntil([this] { return system().IsGrounded; }, 2.0)) << Describe();
  EXPECT_FALSE(Climbing());

  // Another ledge is caught even before touching the ground.
  Step(10);
  PlaceAt({4.0f, 1.1f, 0.6f});
  climbing().m_HasJumpFromLedge = true;
  ASSERT_TRUE(StepUntil([this] { return Climbing(); }, 1.0)) << Describe();
  EXPECT_EQ(climbing().frontHit.hitObject->Name(), "Other");
}

TEST_F(LedgeClimbing, ShimmyingStopsShortOfTheEnd) {
  MakeCourse({0, 0, -2.5f});
  // A thin wall 4 wide: its right end face at x = 2, nothing round the corner.
  AddWall("Wall", 1.0f, 2.5f, 4.0f, 0.2f);
  ASSERT_TRUE(JumpAtWall()) << Describe();
  SettleOnLedge();
  Stick({1, 0});
  StepSecondsOf(1.0);
  EXPECT_TRUE(InState("Climb Right.Braced Shimmy")) << Describe();
  StepSecondsOf(4.0);
  EXPECT_TRUE(Climbing()) << Describe();
  EXPECT_NEAR(Position().x, 1.75f, 0.05f) << "0.25 short of the end face";
  EXPECT_TRUE(InState("Climb Right.Look Side")) << Describe();

  // The other way, all along to the left end.
  Stick({-1, 0});
  StepSecondsOf(9.0);
  EXPECT_NEAR(Position().x, -1.75f, 0.05f) << Describe();
}

TEST_F(LedgeClimbing, ShimmyingWhileHangingStopsAtTheEndInTheHangIdle) {
  MakeCourse({0, 0, -2.5f});
  AddWall("Slab", 1.0f, 2.5f, 3.0f, 0.2f, 0.0f, 1.8f);
  ASSERT_TRUE(JumpAtWall()) << Describe();
  SettleOnLedge();
  Stick({-1, 0});
  StepSecondsOf(5.0);
  EXPECT_NEAR(Position().x, -1.25f, 0.05f) << Describe();
  EXPECT_TRUE(InState("Climb.Hang Idle")) << Describe();
}

// One body, 0.2 deep (nothing round its ends): the ledge itself (x -2..1) and, beyond its end,
// a piece on layer 21 (x 1..3). Returns the piece.
platform::BoxCollider& LedgeClimbing::AddLedgeWithContinuation() {
  platform::World& world = this->world();
  platform::GameObject& bridge = world.CreateObject("Bridge");
  bridge.AddComponent<platform::Rigidbody>().SetKinematic(true);
  const auto part = [&](const char* name, float x0, float x1, int layer) -> platform::BoxCollider& {
    platform::GameObject& piece = world.CreateObject(name, &bridge.GetTransform());
    piece.SetLayer(layer);
    piece.GetTransform().SetPosition({0.5f * (x0 + x1), 1.25f, 1.1f});
    auto& box = piece.AddComponent<platform::BoxCollider>();
    box.SetSize({x1 - x0, 2.5f, 0.2f});
    return box;
  };
  part("Ledge", -2, 1, kLedgeLayer);
  return part("Continuation", 1, 3, kContinuationLayer);
}

TEST_F(LedgeClimbing, ALayer21PieceOfTheSameLedgeCountsAsItsContinuation) {
  MakeCourse({0, 0, -2.5f});
  platform::BoxCollider& piece = AddLedgeWithContinuation();
  ASSERT_TRUE(JumpAtWall()) << Describe();
  SettleOnLedge();
  PlaceAt({0.7f, 1.0f, 0.7f});
  EXPECT_TRUE(climbing().CanClimbSide(1.0f, true)) << "the ledge goes on through the layer-21 piece";
  EXPECT_FALSE(climbing().m_FixingSidePosition);
  piece.SetEnabled(false);
  EXPECT_FALSE(climbing().CanClimbSide(1.0f, true)) << "without it the ledge ends at x = 1";
  EXPECT_TRUE(climbing().m_FixingSidePosition);
  EXPECT_NEAR(climbing().m_SideTargetFixPos.x, 0.75f, 0.01f) << "0.25 short of the end face";
}

// Shimmied on past the ledge's end, where only the continuation piece goes on, the end of the
// thin ledge reads as an outside corner whose turn cannot carry the character round: it lets
// go after that one turn instead of turning on the spot for ever with the input ignored.
TEST_F(LedgeClimbing, PastTheEndOfALedgeThatOnlyAContinuationPieceGoesOnTheCharacterLetsGo) {
  MakeCourse({0, 0, -2.5f});
  AddLedgeWithContinuation();
  ASSERT_TRUE(JumpAtWall()) << Describe();
  SettleOnLedge();
  Stick({1, 0});
  ASSERT_TRUE(StepUntil([this] { return InState("Climb Right.Brace Corner Out"); }, 8.0)) << Describe();
  EXPECT_TRUE(StepUntil([this] { return !Climbing(); }, 3.0)) << Describe();
  Stick({0, 0});
  EXPECT_TRUE(StepUntil([this] { return system().IsGrounded; }, 2.0)) << Describe();
  StepSecondsOf(1.0);
  EXPECT_FALSE(Climbing()) << "down on the ground, not caught again";
}

TEST_F(LedgeClimbing, OutsideCornerTurnsOntoTheSideFace) {
  MakeCourse({0, 0, -2.5f});
  AddWall("Block", 1.0f, 2.5f, 4.0f, 1.0f);
  ASSERT_TRUE(JumpAtWall()) << Describe();
  SettleOnLedge();
  Stick({1, 0});
  ASSERT_TRUE(StepUntil([this] { return InState("Climb Right.Brace Corner Out"); }, 6.0)) << Describe();
  ASSERT_TRUE(StepUntil([this] { return !climbing().m_SideAdjustment; }, 3.0)) << "the turn ends";
  EXPECT_NEAR(Yaw(), 270.0f, 3.0f) << "facing the side face (-x)";
  EXPECT_NEAR(Position().x, 2.3f, 0.05f) << Describe();
  // And shimmies on along it.
  const float z = Position().z;
  StepSecondsOf(1.5);
  EXPECT_TRUE(Climbing()) << Describe();
  EXPECT_GT(Position().z, z + 0.3f) << Describe();
}

TEST_F(LedgeClimbing, InsideCornerTurnsOntoTheMeetingWall) {
  MakeCourse({0, 0, -2.5f});
  AddWall("Wall", 1.0f, 2.5f, 4.0f);
  AddBox("Meeting", {1.5f, 1.25f, 0}, {1, 2.5f, 2}, kLedgeLayer);  // its face at x = 1
  ASSERT_TRUE(JumpAtWall()) << Describe();
  SettleOnLedge();
  Stick({1, 0});
  ASSERT_TRUE(StepUntil([this] { return InState("Climb Right.Brace Corner In"); }, 4.0)) << Describe();
  ASSERT_TRUE(StepUntil([this] { return !system().IsRoutinePlaying; }, 3.0));
  Step(3);  // the pose snap finishes what the turn's easing left
  EXPECT_NEAR(Yaw(), 90.0f, 3.0f) << "facing the meeting wall (+x)";
  EXPECT_NEAR(Position().x, 0.7f, 0.05f) << Describe();
  const float z = Position().z;
  StepSecondsOf(1.0);
  EXPECT_TRUE(Climbing()) << Describe();
  EXPECT_LT(Position().z, z - 0.2f) << "shimmying on along the meeting wall";
}

TEST_F(LedgeClimbing, RidesAMovingLedge) {
  MakeCourse({0, 0, -2.5f});
  platform::GameObject& ledge = AddWall("Moving", 1.0f, 2.5f, 3.0f, 0.6f, 0.0f, 1.8f);
  ledge.AddComponent<platform::Rigidbody>().SetKinematic(true);
  auto& mover = ledge.AddComponent<game::PingPongMover>();
  mover.m_Offset = Vec3(3.0f, 0.0f, 0.0f);
  mover.m_Period = 4.0f;
  ASSERT_TRUE(JumpAtWall()) << Describe();
  SettleOnLedge();
  for (int i = 0; i < 250; ++i) {  // 5 s
    Step();
    ASSERT_TRUE(Climbing()) << "lost the moving ledge after " << i * kStep << " s: " << Describe();
    const Vec3 offset = Position() - ledge.GetTransform().Position();
    ASSERT_NEAR(offset.z, -0.6f, 0.06f) << "0.3 off the face, at " << i * kStep << " s";
    ASSERT_NEAR(offset.y, 1.0f - 2.15f, 0.06f) << "1.5 below the top";
  }
}

TEST_F(LedgeClimbing, TheLedgeMayBeLostForLessThanATenthOfASecond) {
  MakeCourse({0, 0, -2.5f});
  platform::GameObject& wall = AddWall("Wall", 1.0f, 2.5f);
  ASSERT_TRUE(JumpAtWall()) << Describe();
  SettleOnLedge();
  auto* collider = wall.GetComponent<platform::BoxCollider>();
  collider->SetEnabled(false);
  Step(4);  // 0.08 s without a ledge
  collider->SetEnabled(true);
  Step(10);
  EXPECT_TRUE(Climbing()) << Describe();
  collider->SetEnabled(false);
  Step(7);
  EXPECT_FALSE(Climbing()) << "let go after 0.1 s";
  collider->SetEnabled(true);
}

TEST_F(LedgeClimbing, TheGrabStateGivesWayToIdleAfterOneSecond) {
  MakeCourse({0, 0, -2.5f});
  AddWall("Wall", 1.0f, 2.5f);
  // A grab state that never finishes by itself (it loops).
  climbing().m_BraceGrabTopState = "Climb Right.Look Side";
  ASSERT_TRUE(JumpAtWall()) << Describe();
  ASSERT_EQ(climbing().startState, "Climb Right.Look Side");
  StepSecondsOf(0.9);
  EXPECT_EQ(climbing().CurrentStatePlaying(), "Climb Right.Look Side");
  StepSecondsOf(0.2);
  EXPECT_EQ(climbing().CurrentStatePlaying(), "Climb.Braced Idle");
}

TEST_F(LedgeClimbing, OneFootOnTheWallHangsRightAfterTheGrabAndKeepsTheChoiceLater) {
  MakeCourse({0, 0, -2.5f});
  // The ledge runs wide; below it the wall only reaches the left foot's probe (x < 0).
  AddWall("Ledge", 1.0f, 2.5f, 6.0f, 1.0f, 0.0f, 1.8f);
  AddWall("Left half", 1.0f, 1.8f, 3.0f, 1.0f, -1.5f, 0.0f, kGroundLayer);
  ASSERT_TRUE(JumpAtWall()) << Describe();
  EXPECT_FALSE(climbing().bWallOnFoot) << "one probe within 0.1 s of the grab counts as hanging";
  SettleOnLedge();
  EXPECT_FALSE(climbing().bWallOnFoot);
  climbing().bWallOnFoot = true;
  climbing().WallOnFeet();
  EXPECT_TRUE(climbing().bWallOnFoot) << "later, one probe keeps the previous choice";
}

TEST_F(LedgeClimbing, HandWeightEasesInAndRightHandYieldsWhileLookingBack) {
  MakeCourse({0, 0, -2.5f});
  AddWall("Wall", 1.0f, 2.5f);
  ASSERT_TRUE(JumpAtWall()) << Describe();
  // The first pass after the grab: 6 % of the way to 1 at a 0.02 s step.
  EXPECT_NEAR(ik().handWeight, 0.06f, 1e-4f);
  SettleOnLedge();
  EXPECT_GT(ik().handWeight, 0.95f);

  // Down while braced: the look back leaves the right hand to the animation.
  Stick({0, -1});
  ASSERT_TRUE(StepUntil([this] { return InState("Climb Down.Look Back"); }, 1.0)) << Describe();
  StepSecondsOf(1.0);
  EXPECT_FALSE(ik().ApplyRightHandIK);
  EXPECT_LT(ik().rightHandWeight, 0.1f);
  EXPECT_FLOAT_EQ(animator().GetIKPositionWeight(platform::AvatarIKGoal::RightHand), 0.0f);
  EXPECT_GT(animator().GetIKPositionWeight(platform::AvatarIKGoal::LeftHand), 0.9f);
  Stick({0, 0});
  StepSecondsOf(1.5);
  EXPECT_TRUE(ik().ApplyRightHandIK);
  EXPECT_GT(ik().rightHandWeight, 0.9f) << "fades back in";

  // Leaving: the hands fade by 10 % per pass.
  Tap(&game::CharacterInputManager::dropButton);
  ASSERT_TRUE(StepUntil([this] { return !Climbing(); }, 1.5));
  const float before = ik().handWeight;
  Step();
  EXPECT_NEAR(ik().handWeight, before * 0.9f, 1e-4f);
}

TEST_F(LedgeClimbing, MirroredHandOffsets) {
  MakeCourse({0, 0, -2.5f});
  AddWall("Slab", 1.0f, 2.5f, 6.0f, 1.0f, 0.0f, 1.8f);
  ASSERT_TRUE(JumpAtWall()) << Describe();
  SettleOnLedge();
  const auto localX = [this](platform::AvatarIKGoal goal) {
    return character().GetTransform().InverseTransformPoint(animator().GetIKPosition(goal)).x;
  };
  const float right = localX(platform::AvatarIKGoal::RightHand);
  const float left = localX(platform::AvatarIKGoal::LeftHand);
  ik().m_HandOffsetOnHang.x = 0.1f;
  ik().m_HandOffset.x = 0.4f;  // braced only: not used while hanging
  Step();
  EXPECT_NEAR(localX(platform::AvatarIKGoal::RightHand), right - 0.1f, 1e-3f) << "the right hand moves left";
  EXPECT_NEAR(localX(platform::AvatarIKGoal::LeftHand), left + 0.1f, 1e-3f) << "the left hand moves right";
}

struct LetGoCase {
  const char* name;
  /// Held on the stick before the jump press.
  Vec2Like stick;
  /// The state the press plays, and the jump handed over when it has played.
  const char* takeOffState;
  game::ClimbJumpType type;
  Vec3 direction;
};

const LetGoCase kLetGos[] = {
    {"jump back from the look back", {0, -1}, "Climb Down.Jump Back Start", game::ClimbJumpType::Back, {0, 0, -1}},
    {"hop up where there is no room", {0, 1}, "Climb Up.Hop Up Start", game::ClimbJumpType::Up, {0, 1, 0}},
    {"hop right from the end of the ledge", {1, 0}, "Climb Right.Hop Start", game::ClimbJumpType::Right, {1, 0, 0}},
};

class LedgeLetGo : public LedgeClimbing, public ::testing::WithParamInterface<LetGoCase> {};

TEST_P(LedgeLetGo, IsHandedOverToTheClimbJump) {
  const LetGoCase& c = GetParam();
  MakeCourse({0, 0, -2.5f});
  // A thin wall 4 wide: nothing to stand on at its top, and its right end (a plain end face)
  // 2 away from where the character grabs it.
  AddWall("Wall", 1.0f, 2.5f, 4.0f, 0.2f);
  auto& jump = ability<game::ClimbJump>();

  ASSERT_TRUE(JumpAtWall()) << Describe();
  SettleOnLedge();
  Stick({c.stick.x, c.stick.y});
  StepSecondsOf(c.stick.x > 0 ? 5.0 : 0.5);  // to the end of the ledge for the side hop
  Tap(&game::CharacterInputManager::jumpButton);
  EXPECT_EQ(climbing().CurrentStatePlaying(), c.takeOffState) << c.name << ": " << Describe();
  EXPECT_EQ(climbing().m_ClimbJumpType, c.type) << c.name;
  Stick({0, 0});
  ASSERT_TRUE(StepUntil([&] { return jump.Active; }, 1.5)) << c.name << ": " << Describe();
  EXPECT_EQ(jump.JumpType(), c.type) << c.name;
  // Off a lone ledge there is nothing to aim at: the fixed launch along the jump's direction.
  const Vec3 v = jump.m_CharacterDesiredVelocity;
  const Vec3 along = platform::math::Normalized(c.direction.y > 0.0f ? v : Vec3(v.x, 0.0f, v.z));
  EXPECT_NEAR(platform::math::Distance(along, c.direction), 0.0f, 1e-3f) << c.name;
  EXPECT_GT(v.y, 0.0f) << c.name;
  EXPECT_TRUE(climbing().m_HasJumpFromLedge) << c.name;
  // The flight ends on the ground, and the ledge may be caught again.
  ASSERT_TRUE(StepUntil([&] { return !jump.Active; }, 3.0)) << c.name << ": " << Describe();
  EXPECT_FALSE(climbing().m_HasJumpFromLedge) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Ledge, LedgeLetGo, ::testing::ValuesIn(kLetGos));

TEST_F(LedgeClimbing, TheDebugDrawingFollowsDrawGizmos) {
  MakeCourse({0, 0, -3});
  AddWall("Wall", 1.0f, 2.5f);
  auto& draw = world().Service<platform::DebugDraw>();
  PlaceAt({0, 1.0f, 0.5f});
  draw.Clear();
  ASSERT_TRUE(climbing().HasFoundLedge(climbing().frontHit, false));
  EXPECT_TRUE(draw.Lines().empty());
  climbing().drawGizmos = true;
  ASSERT_TRUE(climbing().HasFoundLedge(climbing().frontHit, false));
  // The sweep's two edges and one line per top probe; the two spheres at the reach.
  EXPECT_EQ(draw.Lines().size(), 2u + static_cast<size_t>(climbing().m_Iterations));
  EXPECT_EQ(draw.Spheres().size(), 2u);
}

}  // namespace
}  // namespace climbtest
