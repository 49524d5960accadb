/*
 * Drops two balls onto a floor that carries the logic under test and counts how often the logic
 * chained after it runs. The balls land at different places and times, so each landing is a
 * collision of its own, and hitObject decides which of them count. Tests set hitObject before any
 * time passes, since the first landing comes early.
 */
#include "stage/CollisionLogic.h"

#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/testkit/LogicFixture.h"

using logictest::CountLogic;
using platform::Vec3;

namespace {

// A floor carrying a CollisionLogic and two balls dropped onto it apart from each other.
class CollisionLogicTest : public logictest::LogicFixture {
 protected:
  CollisionLogicTest() {
    platform::GameObject& floor = world().CreateObject("Floor");
    // The top is at y = 0.5, so a ball of radius 0.25 rests at 0.75. Ball A falls 0.25 and ball B
    // 1.25.
    floor.AddComponent<platform::BoxCollider>().SetSize({20, 1, 20});
    logic = &floor.AddComponent<game::CollisionLogic>();
    next = &MakeLogic<CountLogic>("Next");
    logic->_afterLogics.emplace_back(*next);
    ballA = &Ball("BallA", {-3, 1.0f, 0});
    ballB = &Ball("BallB", {3, 2.0f, 0});  // lands a little later
  }
  platform::GameObject& Ball(const std::string& name, const Vec3& at) {
    platform::GameObject& go = world().CreateObject(name);
    go.GetTransform().SetPosition(at);
    go.AddComponent<platform::SphereCollider>().SetRadius(0.25f);
    go.AddComponent<platform::Rigidbody>();
    return go;
  }

  game::CollisionLogic* logic = nullptr;
  CountLogic* next = nullptr;
  platform::GameObject* ballA = nullptr;
  platform::GameObject* ballB = nullptr;
};

TEST_F(CollisionLogicTest, WithoutHitObjectEveryCollisionRunsTheChain) {
  Seconds(1.5);
  EXPECT_EQ(next->executions, 2);
}

TEST_F(CollisionLogicTest, WithHitObjectOtherObjectsAreIgnored) {
  logic->hitObject = *ballB;
  Seconds(1.5);
  ASSERT_EQ(next->executions, 1);
  // Just above the resting height of 0.75, so A did reach the floor and was ignored rather than
  // still falling.
  EXPECT_LT(ballA->GetTransform().Position().y, 0.8f) << "A has landed too";
}

TEST_F(CollisionLogicTest, EveryNewCollisionRunsTheChainAgain) {
  logic->hitObject = *ballA;
  Seconds(1.0);
  // Still one after lying on the floor for a while: lasting contact is not a new collision.
  ASSERT_EQ(next->executions, 1);
  auto* body = ballA->GetComponent<platform::Rigidbody>();
  body->SetVelocity({0, 4, 0});  // bounce it up; it lands again
  Seconds(1.5);
  EXPECT_EQ(next->executions, 2);
}

}  // namespace
