// Logic steps that take time: moves, slides, clips and animations.

#include <gtest/gtest.h>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "screens/playback/BaseAnimator.h"
#include "stage/AnimationLogic.h"
#include "stage/DragObjectLogic.h"
#include "stage/MoveLogic.h"
#include "stage/SharkLogic.h"
#include "tests/testkit/LogicFixture.h"

using game::BaseLogic;
using logictest::CountLogic;
using platform::Vec3;

namespace {

// Each test wires one timed step to CountLogic steps, runs it with BaseLogic::Run and then
// advances the world in frames or seconds, reading progress from the execution counts and from
// transforms. MakeMove supplies the shared set-up for the move tests and fills the three pointers
// they read, so it has to come before BoxPosition. Times are picked just before and just after a
// step is due, at 60 frames a second, so a step that continues too early fails as surely as one
// that never does.
class TimedLogicTest : public logictest::LogicFixture {
 protected:
  /// A MoveLogic moving "Box" (under a parent at x = 10) from local 0 to world (12, 0, 0).
  game::MoveLogic& MakeMove(bool loop) {
    platform::GameObject& parent = world().CreateObject("Shelf");
    // The offset parent keeps local and world coordinates apart: local start 0 is world x = 10,
    // while the end point is read as world x = 12.
    parent.GetTransform().SetPosition({10, 0, 0});
    box = &world().CreateObject("Box", &parent.GetTransform());
    // Resting at local y = 5, off the start point, the box can only be found at world (10, 0, 0)
    // if the move itself put it there.
    box->GetTransform().SetLocalPosition({0, 5, 0});
    auto& move = MakeLogic<game::MoveLogic>("Move");
    move._object = *box;
    move._startPosition = {0, 0, 0};
    move._endPosition = {12, 0, 0};
    move._duration = 0.5f;
    move._isLoop = loop;
    parallel = &MakeLogic<CountLogic>("Parallel");
    after = &MakeLogic<CountLogic>("After");
    move._parallelLogic = *parallel;
    move._afterLogic = *after;
    return move;
  }
  Vec3 BoxPosition() const { return box->GetTransform().Position(); }

  platform::GameObject* box = nullptr;
  CountLogic* parallel = nullptr;
  CountLogic* after = nullptr;
};

TEST_F(TimedLogicTest, ALoopingMoveJumpsBackToItsStartAndRunsItsAfterLogicEveryPass) {
  game::MoveLogic& move = MakeMove(true);
  std::vector<Vec3> seenByAfter;
  // The position has to be captured inside the hook, because by the time Frames returns the next
  // pass has already moved the box back.
  after->onExecute = [&] { seenByAfter.push_back(BoxPosition()); };
  BaseLogic::Run(move);
  EXPECT_EQ(parallel->executions, 1);
  EXPECT_EQ(BoxPosition(), Vec3(10, 0, 0)) << "at its local start at once";

  // Three passes need about 90 frames; the cap of 200 ends the loop if the after logic stops
  // coming, and the count check below then fails.
  for (int frame = 0; frame < 200 && after->executions < 3; ++frame) {
    const int before = after->executions;
    Frames(1);
    if (after->executions > before) {
      // The pass ended at the end point; the next one put the box back at its start in the
      // same frame (its tween advances from the next frame on).
      EXPECT_EQ(seenByAfter.back(), Vec3(12, 0, 0));
      EXPECT_EQ(BoxPosition(), Vec3(10, 0, 0));
      // The parallel logic runs as a pass begins, so after the first pass ends the counts are 2
      // and 1.
      EXPECT_EQ(parallel->executions, after->executions + 1);
    } else {
      EXPECT_GT(BoxPosition().x, 10.0f);
      EXPECT_LE(BoxPosition().x, 12.0f);
    }
  }
  EXPECT_EQ(after->executions, 3);
  EXPECT_NEAR(world().GetTime().TimeSinceStart(), 1.5, 0.05) << "three passes of 0.5 s";
}

TEST_F(TimedLogicTest, AMoveWithoutLoopMakesOnePass) {
  game::MoveLogic& move = MakeMove(false);
  BaseLogic::Run(move);
  // Four times the duration, so an unwanted second pass would show in the counts.
  Seconds(2);
  EXPECT_EQ(after->executions, 1);
  EXPECT_EQ(parallel->executions, 1);
  EXPECT_EQ(BoxPosition(), Vec3(12, 0, 0));
}

TEST_F(TimedLogicTest, ALaunchStartMoveStartsWhenFirstEnabled) {
  game::MoveLogic& move = MakeMove(false);
  // No Run follows: the flag alone starts the move, although it is set after the component was
  // added.
  move._isLaunchStart = true;
  Seconds(1);
  EXPECT_EQ(after->executions, 1);
}

// A chain may move an object before it shows it: the hidden object moves all the same and the
// chain goes on; switched off half-way it goes on too.
TEST_F(TimedLogicTest, AMoveOfAHiddenObjectTweensAndGoesOn) {
  game::MoveLogic& move = MakeMove(false);
  box->SetActive(false);
  BaseLogic::Run(move);
  Seconds(1);
  EXPECT_EQ(after->executions, 1);
  EXPECT_EQ(BoxPosition(), Vec3(12, 0, 0));
  EXPECT_FALSE(log().Contains("not started"));

  box->SetActive(true);
  BaseLogic::Run(move);
  // 0.2 s of a 0.5 s pass, so the box is hidden while its tween is still under way.
  Seconds(0.2);
  box->SetActive(false);
  Seconds(1);
  EXPECT_EQ(after->executions, 2);
  EXPECT_EQ(BoxPosition(), Vec3(12, 0, 0));
}

TEST_F(TimedLogicTest, AMoveWhoseLogicIsSwitchedOffStopsWithoutItsAfterLogic) {
  game::MoveLogic& move = MakeMove(true);
  BaseLogic::Run(move);
  Seconds(0.2);
  move.GetGameObject().SetActive(false);
  Seconds(2);
  EXPECT_EQ(after->executions, 0);
  // A count of 1 shows that the loop did not begin another pass either.
  EXPECT_EQ(parallel->executions, 1);
}

TEST_F(TimedLogicTest, DragObjectLogicSlidesAtItsSpeedAndExecutedTwiceMovesTheGoalOn) {
  platform::GameObject& element = world().CreateObject("Panel");
  element.GetTransform().SetLocalPosition({10, 20, 5});
  auto& slide = MakeLogic<game::DragObjectLogic>("Slide");
  slide.Object = element;
  slide.Speed = 100.0f;
  // The goal is an offset from where the element stands at execution: x = 10 + 50 = 60, then 60 +
  // 50 = 110 on the second run.
  slide.GoalPositionDiff = {50, 0};
  const auto local = [&] { return element.GetTransform().LocalPosition(); };

  Frames(3);
  EXPECT_EQ(local(), Vec3(10, 20, 5)) << "nothing moves before it is executed";
  BaseLogic::Run(slide);
  Frames(15);  // 0.25 s at 100 units a second
  EXPECT_NEAR(local().x, 35.0f, 1e-3f);
  // The slide works in two dimensions, so the element's z of 5 becomes 0 once it moves.
  EXPECT_EQ(local().z, 0.0f);
  Seconds(1);
  EXPECT_EQ(local(), Vec3(60, 20, 0)) << "at the goal, not past it";

  BaseLogic::Run(slide);
  EXPECT_EQ(slide.StartPosition, platform::Vec2(60, 20));
  Seconds(1);
  EXPECT_EQ(local(), Vec3(110, 20, 0));
  element.GetTransform().SetLocalPosition({0, 20, 0});
  Frames(1);
  EXPECT_NEAR(local().x, 100.0f / 60.0f, 1e-3f) << "held: it keeps moving back to the goal";
}

TEST_F(TimedLogicTest, SharkLogicPlaysItsClipAndContinuesAfterItsDuration) {
  platform::GameObject& shark = world().CreateObject("Shark");
  auto clip = std::make_shared<platform::AnimationClip>();
  clip->name = "Swim";
  clip->length = 3.0f;
  auto& player = shark.AddComponent<platform::ClipPlayer>();
  // With automatic play off, only the logic can have started the clip when IsPlaying is checked.
  player.SetPlayAutomatically(false);
  player.AddClip(clip);
  auto& logic = MakeLogic<game::SharkLogic>("SharkLogic");
  logic._animation = player;
  logic._animName = "Swim";
  // Much shorter than the 3 s clip, so continuing between 0.7 s and 0.8 s proves that this
  // duration counts and not the clip's length.
  logic._animDuration = 0.75f;
  auto& next = MakeLogic<CountLogic>("Next");
  logic._afterLogics.emplace_back(next);

  BaseLogic::Run(logic);
  EXPECT_TRUE(player.IsPlaying("Swim"));
  Seconds(0.7);
  EXPECT_EQ(next.executions, 0);
  Seconds(0.1);
  EXPECT_EQ(next.executions, 1);
}

constexpr const char* kDoor = R"({"layers": [{"name": "Base Layer", "states": [
  {"name": "Closed", "loop": true}, {"name": "Open", "length": 0.5}]}]})";

TEST_F(TimedLogicTest, AnimationLogicContinuesWhenTheAnimationHasFinished) {
  platform::GameObject& door = world().CreateObject("Door");
  door.AddComponent<platform::Animator>(logictest::Controller(kDoor));
  auto& animator = door.AddComponent<game::BaseAnimator>();
  auto& logic = MakeLogic<game::AnimationLogic>("Open");
  logic._animator = animator;
  logic._animStateName = "Open";
  auto& next = MakeLogic<CountLogic>("Next");
  logic._afterLogics.emplace_back(next);
  Frames(1);

  BaseLogic::Run(logic);
  // No duration is set on the logic; the wait follows the 0.5 s length of "Open", so 0.4 s is too
  // early and 0.6 s is enough.
  Seconds(0.4);
  EXPECT_EQ(next.executions, 0);
  EXPECT_TRUE(door.GetComponent<platform::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Open"));
  Seconds(0.2);
  EXPECT_EQ(next.executions, 1);

  // With the animator's object switched off the chain goes on at once.
  door.SetActive(false);
  BaseLogic::Run(logic);
  // No frame is stepped after Run, so the next logic must have been executed within that call.
  EXPECT_EQ(next.executions, 2);
}

}  // namespace
