#include "stage/PlayerController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "stage/PlayerLogic.h"
#include "tests/testkit/LogicFixture.h"

using game::PlayerController;
using platform::Vec2;
using platform::Vec3;

namespace {

/// Stands in for the character motor: walks along the input manager's RelativeInput.
class Walker : public platform::Behaviour {
 public:
  platform::Ref<game::CharacterInputManager> input;
  float speed = 3.0f;  // units per second
  std::vector<Vec2> sticks;
  void Update() override {
    GetTransform().Translate(input->RelativeInput() * speed * GetWorld().GetTime().DeltaTime());
  }
  void LateUpdate() override { sticks.emplace_back(input->Move().x, input->Move().y); }
};

class PlayerControllerTest : public logictest::LogicFixture {
 protected:
  PlayerControllerTest() {
    MakeCamera();  // looking along +z: the stick's axes are the world's x and z
    manager = &MakeInputManager("Player");
    platform::GameObject& go = manager->GetGameObject();
    walker = &go.AddComponent<Walker>();
    walker->input = *manager;
    controller = &go.AddComponent<PlayerController>();
    controller->_inputManager = *manager;
  }
  platform::RoutineHandle Walk(std::vector<Vec3> points) {
    return platform::StartRoutine(*controller, controller->StartMove(std::move(points)));
  }
  Vec3 Position() const { return controller->GetTransform().Position(); }

  game::CharacterInputManager* manager = nullptr;
  Walker* walker = nullptr;
  PlayerController* controller = nullptr;
};

TEST(PlayerControllerDirection, PerAxisSignsOutsideTheDeadZone) {
  struct Case {
    Vec3 player, target;
    Vec2 stick;
  };
  const Case kCases[] = {
      {{0, 0, 0}, {0.049f, 0, -0.049f}, {0, 0}},  // inside the dead zone on both axes
      {{0, 0, 0}, {0.05f, 0, 0}, {1, 0}},          // the dead zone is open at 0.05
      {{1, 0, 0}, {0, 0, 0}, {-1, 0}},
      {{0, 0, 2}, {0, 0, -2}, {0, -1}},
      {{0, 0, 0}, {3, 0, 5}, {1, 1}},               // diagonal: not normalised
      {{0, 0, 0}, {-0.5f, 9, 0.5f}, {-1, 1}},       // height is not used
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(PlayerController::GetDirection(c.player, c.target), c.stick)
        << "target " << c.target.x << "," << c.target.y << "," << c.target.z;
  }
}

TEST_F(PlayerControllerTest, WalksUntilWithinArrivalDistanceThenReleasesTheStick) {
  const Vec3 point{3, 0, 0.02f};
  auto walk = Walk({point});
  Vec3 before = Position();
  for (int frame = 0; frame < 200 && walk.IsRunning(); ++frame) {
    before = Position();
    Frames(1);
  }
  ASSERT_FALSE(walk.IsRunning());
  // It stopped in the first frame that found it within 0.1: one step earlier it was not.
  EXPECT_LE(platform::math::Distance(Position(), point), PlayerController::kArrivalDistance);
  EXPECT_GT(platform::math::Distance(before, point), PlayerController::kArrivalDistance);
  ASSERT_GE(walker->sticks.size(), 2u);
  for (size_t i = 0; i + 1 < walker->sticks.size(); ++i) EXPECT_EQ(walker->sticks[i], Vec2(1, 0)) << "frame " << i;
  EXPECT_EQ(walker->sticks.back(), Vec2(0, 0));
  EXPECT_EQ(manager->RelativeInput(), Vec3(0.0f));
}

TEST_F(PlayerControllerTest, WalksThroughThePointsInOrder) {
  // The first point is within reach already; the last lies level with where the second
  // leg ends (z 0.9 or 0.95), so each leg steers on one axis only.
  const Vec3 last{-1, 0, 0.92f};
  auto walk = Walk({{0.05f, 0, 0}, {0, 0, 1}, last});
  Frames(1);
  EXPECT_EQ(walker->sticks.at(0), Vec2(0, 0)) << "a point already within reach releases the stick at once";
  Seconds(3);
  EXPECT_FALSE(walk.IsRunning());
  EXPECT_LE(platform::math::Distance(Position(), last), PlayerController::kArrivalDistance);
  std::vector<Vec2> changes;
  for (const Vec2& s : walker->sticks) {
    if (changes.empty() || changes.back() != s) changes.push_back(s);
  }
  EXPECT_EQ(changes, (std::vector<Vec2>{{0, 0}, {0, 1}, {0, 0}, {-1, 0}, {0, 0}}));
}

TEST_F(PlayerControllerTest, AnEmptyListEndsAtOnce) {
  EXPECT_FALSE(Walk({}).IsRunning());
}

TEST_F(PlayerControllerTest, APointAtAnotherHeightIsNeverReached) {
  auto walk = Walk({{1, 0.5f, 0}});
  Seconds(3);
  EXPECT_TRUE(walk.IsRunning());
  EXPECT_EQ(walker->sticks.back(), Vec2(0, 0)) << "x and z are within the dead zone";
  EXPECT_NEAR(Position().x, 1.0f, PlayerController::kDeadZone + 0.05f);
}

TEST_F(PlayerControllerTest, PlayerLogicChangesItsFlagsOnceTheLastPointIsReached) {
  Manager().SetFlag(4);
  auto& logic = MakeLogic<game::PlayerLogic>("Walk");
  logic._playerController = *controller;
  logic._autoMoveList = {{1, 0, 0}};
  logic.OnFlag = 2;
  logic.OffFlag = 4;
  game::BaseLogic::Run(logic);
  Seconds(0.2);
  EXPECT_FALSE(Manager().IsFlagSet(2));
  Seconds(0.5);
  EXPECT_TRUE(Manager().IsFlagSet(2));
  EXPECT_FALSE(Manager().IsFlagSet(4));
}

}  // namespace
