// The climb jump on the real character: a side hop aims at the next ledge and is caught there,
// and the search never offers the ledge held or the ground stood on.

#include <gtest/gtest.h>

#include <algorithm>

#include "climbing/ClimbJump.h"
#include "platform/physics/Collider.h"
#include "tests/climbing/ClimbFixture.h"

namespace climbtest {
namespace {

class ClimbJumpTest : public ClimbFixture {
 protected:
  game::ClimbJump& jump() { return ability<game::ClimbJump>(); }
};

TEST_F(ClimbJumpTest, ASideHopAimsAtTheNextLedgeAndIsCaughtThere) {
  MakeCourse({0, 0, -2.5f});
  AddWall("Wall", 1.0f, 2.5f, 4.0f, 0.2f);  // its right end at x = 2
  platform::GameObject& next = AddWall("Next", 1.0f, 2.5f, 2.0f, 0.2f, 3.6f);  // 0.6 further on
  ASSERT_TRUE(JumpAtWall()) << Describe();
  SettleOnLedge();
  Stick({1, 0});
  StepSecondsOf(5.0);  // to the end of the ledge
  Tap(&game::CharacterInputManager::jumpButton);
  Stick({0, 0});
  ASSERT_TRUE(StepUntil([&] { return jump().Active; }, 1.5)) << Describe();
  EXPECT_EQ(jump().JumpType(), game::ClimbJumpType::Right);
  // A solved launch: a flight time of its own, and a body moving right.
  EXPECT_GT(jump().JumpTimeToTarget(), 0.0f);
  EXPECT_LT(jump().JumpTimeToTarget(), 1.0f);
  EXPECT_GT(jump().m_CharacterDesiredVelocity.x, 0.0f);
  const float entered = jump().AbilityEnterFixedTime;
  ASSERT_TRUE(StepUntil([&] { return Climbing(); }, 2.0)) << Describe();
  const float caught = climbing().AbilityEnterFixedTime;
  StepSecondsOf(0.5);
  EXPECT_TRUE(Climbing()) << Describe();
  EXPECT_EQ(climbing().CurrentLedgeTransform(), &next) << Describe();
  EXPECT_GT(Position().x, 2.6f) << Describe();
  // Not before 70% of the planned flight.
  EXPECT_GE(caught - entered, 0.7f * jump().JumpTimeToTarget() - 1e-3f);
}

TEST_F(ClimbJumpTest, TheSearchLeavesOutTheHeldLedgeAndTheGround) {
  MakeCourse({0, 0, -1.0f});
  platform::GameObject& wall = AddWall("Wall", 1.0f, 2.5f);
  platform::GameObject& step = AddBox("Step", {0, 0.25f, -1.0f}, {2, 0.5f, 2}, kLedgeLayer);
  Step(30);
  ASSERT_TRUE(system().IsGrounded);
  ASSERT_EQ(system().GroundHitInfo.collider.Get(), step.GetComponent<platform::Collider>());
  const auto found = [&](const platform::Collider* ignore, const platform::GameObject& o) {
    const auto list = jump().FoundLedgeToGrab({0, 0, 1}, 1.8f, 1 << kLedgeLayer, ignore);
    return std::ranges::find(list, o.GetComponent<platform::Collider>()) != list.end();
  };
  EXPECT_TRUE(found(nullptr, wall));
  EXPECT_FALSE(found(nullptr, step)) << "the ground stood on";
  EXPECT_FALSE(found(wall.GetComponent<platform::Collider>(), wall)) << "the held ledge";
  // No movement input: no jump from the ground.
  EXPECT_FALSE(jump().TryEnterAbility());
}

}  // namespace
}  // namespace climbtest
