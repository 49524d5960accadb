// Named animation playback with completion callbacks: when the callback runs, on which
// clock the states advance, and the small helpers beside it.

#include "screens/playback/BaseAnimator.h"

#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/World.h"
#include "screens/playback/ActionExt.h"
#include "screens/playback/AnimationSetBool.h"
#include "screens/playback/AnimatorExt.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using game::BaseAnimator;

// Plays states of a small controller through the playback helpers and checks when callbacks run,
// which clock drives the states and how waits end early. The tests share one setup: MakeAnimator
// builds an object with an Animator and a BaseAnimator, the test plays the two-second Open state,
// and frames are stepped until the callback or a limit. Idle loops and is the default state, so an
// animator that has not been told to play is there. Leave is the only way out of Open, and without
// a transition duration it takes effect at once.
constexpr const char* kController = R"({
  "parameters": [{"name": "Leave", "type": "trigger"}, {"name": "Opening", "type": "bool"}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
    {"name": "Idle", "length": 1.0, "loop": true},
    {"name": "Open", "length": 2.0,
     "transitions": [{"to": "Idle", "duration": 0, "conditions": [{"parameter": "Leave"}]}]}
  ]}]
})";

/// Calls a function from its Update hook once, as game code calls Play during a frame.
class Caller final : public platform::Behaviour {
 public:
  std::function<void()> once;
  void Update() override {
    // The function is taken out before it is called, so it runs once even though Update comes
    // every frame.
    if (auto f = std::exchange(once, {})) f();
  }
};

class Playback : public testkit::WorldFixture {
 protected:
  // The Animator is added before the BaseAnimator that plays through it. The member animator
  // points to the one made last, so a second call replaces it.
  BaseAnimator& MakeAnimator(const std::string& name = "Door") {
    platform::GameObject& go = world().CreateObject(name);
    auto controller = platform::AnimatorController::Parse(kController, "door.json");
    EXPECT_TRUE(controller) << controller.Message();
    animator = &go.AddComponent<platform::Animator>(controller.Value());
    return go.AddComponent<BaseAnimator>();
  }
  int64_t Frame() const { return m_world->GetTime().FrameCount(); }

  platform::Animator* animator = nullptr;
};

TEST_F(Playback, PlayOnAnInactiveObjectLogsAndCallsBackWithinTheCall) {
  BaseAnimator& door = MakeAnimator("Door");
  door.GetGameObject().SetActive(false);
  bool called = false;
  // No routine can run on an inactive object, so the callback must come before Play returns;
  // otherwise a caller waiting for it would hang.
  door.Play("Open", [&] { called = true; });
  EXPECT_TRUE(called);
  ASSERT_EQ(log().Entries().size(), 1u);
  EXPECT_EQ(log().Entries()[0].level, platform::LogLevel::Error);
  EXPECT_EQ(log().Entries()[0].text, "Door is inactive. animation 'Open' is skipped.");
  // A skipped animation must not leave its name behind as if it were playing.
  EXPECT_TRUE(door.PlayingName.empty());
}

// Where Play is called relative to the frame: between two steps, or from an Update hook inside
// one.
enum class CalledFrom { BetweenFrames, Update };
struct FinishCase {
  const char* name;
  CalledFrom from;
  float frameSeconds;
};

// GoogleTest finds this by its name and prints the case's name instead of its raw bytes.
void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }

class PlayFinish : public Playback, public ::testing::WithParamInterface<FinishCase> {};

// The callback runs in the routines of the first frame that sees the state at normalized time
// 1 (the animators advance after the routines, so that is the frame after the animator got
// there): about two seconds for a two-second state, never a frame early.
TEST_P(PlayFinish, CallbackRunsOnceTheStateHasReachedItsEnd) {
  const FinishCase& c = GetParam();
  BaseAnimator& door = MakeAnimator();
  // One frame first, so the components have started before Play is called.
  world().Step(c.frameSeconds);
  int64_t calledAt = -1;
  double calledTime = 0.0;
  const double startTime = world().GetTime().UnscaledTime();
  auto play = [&] {
    door.Play("Open", [&] {
      calledAt = Frame();
      calledTime = world().GetTime().UnscaledTime();
    });
  };
  if (c.from == CalledFrom::BetweenFrames) {
    play();
  } else {
    // Nothing plays yet: Caller runs the function in its Update during the first step of the loop
    // below.
    door.GetGameObject().AddComponent<Caller>().once = play;
  }

  int64_t reachedAt = -1;
  // The limit keeps a lost callback from looping forever. The slowest case needs about 120 frames,
  // two seconds at 60 per second.
  for (int i = 0; i < 400 && calledAt < 0; ++i) {
    world().Step(c.frameSeconds);
    const auto info = animator->GetCurrentAnimatorStateInfo(0);
    // Checked again because the step may just have run the callback, after which the name is
    // cleared and the state may be left.
    if (calledAt < 0) {
      EXPECT_EQ(door.PlayingName, "Open");
      ASSERT_TRUE(info.IsName("Open")) << "frame " << Frame();
    }
    // Read after the step, so it includes this frame's animation pass; only the first frame at or
    // past the end is kept.
    if (reachedAt < 0 && info.normalizedTime >= 1.0f) reachedAt = Frame();
  }
  ASSERT_GT(reachedAt, 0);
  // The routines run before the animation pass, so the end reached in frame N is first seen by the
  // routine in frame N + 1.
  EXPECT_EQ(calledAt, reachedAt + 1);
  // Allows two and a half frames for rounding up to whole frames and the extra one: 0.25 s at 10
  // frames per second, about 0.04 s at 60.
  EXPECT_NEAR(calledTime - startTime, 2.0, 2.5 * c.frameSeconds);
  EXPECT_TRUE(door.PlayingName.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayFinish,
                         ::testing::Values(FinishCase{"FromUpdate60", CalledFrom::Update, 1.0f / 60.0f},
                                           FinishCase{"FromUpdate10", CalledFrom::Update, 0.1f},
                                           FinishCase{"BetweenFrames60", CalledFrom::BetweenFrames, 1.0f / 60.0f},
                                           FinishCase{"BetweenFrames10", CalledFrom::BetweenFrames, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScaleCase {
  const char* name;
  float scaleAtCreation;
  float scaleAtPlay;
  double realSeconds;  // until the 2 s state has finished
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class TimeScale : public Playback, public ::testing::WithParamInterface<ScaleCase> {};

// Created while the game runs at less than twice normal speed, the animator plays in real
// time whatever the scale later is; created at 2 or more it keeps the game's clock.
TEST_P(TimeScale, StatesRunOnTheClockChosenAtCreation) {
  const ScaleCase& c = GetParam();
  // Has to be set before the animator is made, because the clock is chosen at creation.
  world().GetTime().SetTimeScale(c.scaleAtCreation);
  BaseAnimator& door = MakeAnimator();
  Frames(1);
  world().GetTime().SetTimeScale(c.scaleAtPlay);
  bool called = false;
  door.Play("Open", [&] { called = true; });
  // Unscaled time measures real seconds whatever the time scale is; the loop gives up after ten of
  // them.
  const double start = world().GetTime().UnscaledTime();
  while (!called && world().GetTime().UnscaledTime() - start < 10.0) Frames(1);
  EXPECT_TRUE(called);
  EXPECT_NEAR(world().GetTime().UnscaledTime() - start, c.realSeconds, 0.05);
}

// In each case the two clocks would give different results. At half speed the game's clock would
// need 4 s for the 2 s state, and at double speed 1 s, so 2 s shows real time; the last case
// expects the 4 s. The scales 1.9 and 2.0 test both sides of the limit.
INSTANTIATE_TEST_SUITE_P(Cases, TimeScale,
                         ::testing::Values(ScaleCase{"RealTimeAtHalfSpeed", 1.0f, 0.5f, 2.0},
                                           ScaleCase{"RealTimeAtDoubleSpeed", 1.9f, 2.0f, 2.0},
                                           ScaleCase{"GameTimeWhenCreatedFast", 2.0f, 0.5f, 4.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Playback, LeavingTheStateEarlyEndsTheWaitAtOnce) {
  BaseAnimator& door = MakeAnimator();
  Frames(1);
  bool called = false;
  door.Play("Open", [&] { called = true; });
  // A quarter of the state has passed, so a callback after the trigger cannot come from reaching
  // its end.
  Seconds(0.5);
  ASSERT_FALSE(called);
  animator->SetTrigger("Leave");
  Frames(2);  // the transition fires in this frame's animation pass; the routine sees it next
  EXPECT_TRUE(called);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(Playback, StopDropsThePendingCallback) {
  BaseAnimator& door = MakeAnimator();
  Frames(1);
  bool called = false;
  door.Play("Open", [&] { called = true; });
  Seconds(0.5);
  door.Stop();
  // Together with the half second before, 2.5 s have passed, longer than the state, so a callback
  // still pending would have run by now.
  Seconds(2.0);
  EXPECT_FALSE(called);
}

TEST_F(Playback, AnimatorExtNamesStatesByTheirFullPathAndJumpsBySeconds) {
  MakeAnimator();
  Frames(1);
  animator->Play("Open");
  Frames(1);
  EXPECT_TRUE(game::AnimatorExt::IsPlay(*animator, "Base Layer.Open"));
  EXPECT_FALSE(game::AnimatorExt::IsPlay(*animator, "Open")) << "a name without its layer is another hash";
  EXPECT_FALSE(game::AnimatorExt::IsPlay(*animator, "Base Layer.Idle"));

  // The clip's length in seconds becomes the normalized start time of the restarted state.
  platform::AnimationClip clip;
  clip.length = 0.5f;
  game::AnimatorExt::PlayEndFrame(*animator, clip);
  // Evaluating with zero seconds applies the jump without advancing the state, so the start time
  // can be compared directly.
  animator->Evaluate(0.0f);
  const auto info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Open"));
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
}

TEST_F(Playback, AnimationSetBoolReleasesItsBoolWhenTheStateIsEntered) {
  MakeAnimator();
  auto release = std::make_shared<game::AnimationSetBool>();
  release->m_boolName = "Opening";
  // The state has to exist in the controller; the assertion stops the test if the behaviour could
  // not be attached.
  ASSERT_TRUE(animator->AddStateBehaviour("Open", release));
  animator->SetBool("Opening", true);
  Frames(2);
  // Attaching the behaviour and staying in Idle change nothing; only entering Open clears the
  // bool.
  EXPECT_TRUE(animator->GetBool("Opening"));
  animator->Play("Open");
  Frames(1);
  EXPECT_FALSE(animator->GetBool("Opening"));
}

TEST(ActionExt, SafeCallRunsOnlyASetCallback) {
  // Calling an empty std::function throws std::bad_function_call, so getting past these two lines
  // shows that the empty case is skipped.
  game::ActionExt::SafeCall(std::function<void()>{});
  game::ActionExt::SafeCall(std::function<void(int, std::string)>{}, 1, std::string("unused"));

  std::vector<std::string> got;
  game::ActionExt::SafeCall(std::function<void()>([&] { got.push_back("none"); }));
  game::ActionExt::SafeCall(std::function<void(int, const char*, double)>(
                                [&](int a, const char* b, double c) { got.push_back(std::to_string(a) + b + std::to_string(c)); }),
                            3, "-", 0.5);
  // std::to_string writes a double with six decimals, hence 0.500000.
  EXPECT_EQ(got, (std::vector<std::string>{"none", "3-0.500000"}));
}

}  // namespace
