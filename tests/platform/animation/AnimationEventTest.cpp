// Clip events: fired by name at their time, once per pass of a loop, to listeners on the same
// object; and the simple clip player.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AnimationFixture.h"
#include "platform/animation/AnimationEventListener.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/core/World.h"

namespace {

using platform::AnimationEvent;
using platform::Animator;

// Drives animation events through two playback paths, an Animator built from controller JSON and a
// ClipPlayer, and compares what a listener hears with times worked out by hand. An EventRecorder
// on the animated object appends each event's name and the world's frame count to two parallel
// lists, so a test can check both the order and the frame of delivery. Recorders are added before
// the world is stepped, and the step lengths are chosen so that it is known which frame reaches
// each event.
class EventRecorder : public platform::Behaviour, public platform::AnimationEventListener {
 public:
  void OnAnimationEvent(const AnimationEvent& e) override {
    names.push_back(e.name);
    frames.push_back(GetWorld().GetTime().FrameCount());
    last = e;
  }
  std::vector<std::string> names;
  std::vector<int64_t> frames;
  AnimationEvent last;
};

// Walk lists FootR before FootL although FootL is earlier in the pass, so the expected order shows
// that events fire by time, not by their place in the list. Walk and Grab last 1 s, so an event
// time reads the same in seconds and as a fraction of the pass. The event times are exact in
// binary, as is the 0.125 step, so a step can end exactly on an event.
constexpr const char* kController = R"({
  "layers": [{"name": "Base Layer", "states": [
    {"name": "Idle", "loop": true},
    {"name": "Walk", "length": 1, "loop": true, "events": [
      {"name": "FootR", "time": 0.5}, {"name": "FootL", "time": 0}]},
    {"name": "Grab", "length": 1, "events": [
      {"name": "Sound", "time": 0.125, "string": "grab", "float": 0.5, "int": 3},
      {"name": "Grab", "time": 0.25}, {"name": "Hold", "time": 0.3125}]}
  ]}]
})";

class AnimationEvents : public animtest::AnimatorFixture {};

TEST_F(AnimationEvents, LoopingStateFiresEachEventOncePerPass) {
  Animator& animator = MakeAnimator(kController);
  auto& recorder = animator.GetGameObject().AddComponent<EventRecorder>();
  animator.Play("Walk");
  world().StepFrames(16, 0.125f);  // two passes, ending exactly on the start of the third
  EXPECT_EQ(recorder.names, (std::vector<std::string>{"FootL", "FootR", "FootL", "FootR", "FootL"}));
  // A frame includes the time it ends on: step 4 ends at 0.5 s and fires FootR, step 8 ends at 1 s
  // and already fires FootL of the next pass. The event at time 0 belongs to frame 1.
  EXPECT_EQ(recorder.frames, (std::vector<int64_t>{1, 4, 8, 12, 16}));
}

TEST_F(AnimationEvents, StateThatDoesNotLoopFiresOnceAndLongFramesKeepTheOrder) {
  Animator& animator = MakeAnimator(kController);
  auto& recorder = animator.GetGameObject().AddComponent<EventRecorder>();
  animator.Play("Grab");
  // Ten steps cover 3.2 s of a 1 s state, so a state that wrapped round would add more names to
  // the list.
  world().StepFrames(10, 0.32f);  // the first frame crosses all three
  EXPECT_EQ(recorder.names, (std::vector<std::string>{"Sound", "Grab", "Hold"}));
  EXPECT_EQ(recorder.frames, (std::vector<int64_t>{1, 1, 1}));
}

TEST_F(AnimationEvents, CarryTheirParameters) {
  Animator& animator = MakeAnimator(kController);
  auto& recorder = animator.GetGameObject().AddComponent<EventRecorder>();
  animator.Play("Grab");
  world().StepFrames(2, 0.125f);  // up to 0.25 included: Sound and Grab, not Hold
  EXPECT_EQ(recorder.names, (std::vector<std::string>{"Sound", "Grab"}));
  animator.Play("Grab", 0, 0.1f);
  world().Step(0.05f);  // 0.1 to 0.15: Sound again, with its values
  EXPECT_EQ(recorder.last.name, "Sound");
  EXPECT_EQ(recorder.last.stringParameter, "grab");
  EXPECT_FLOAT_EQ(recorder.last.floatParameter, 0.5f);
  EXPECT_EQ(recorder.last.intParameter, 3);
}

TEST_F(AnimationEvents, OnlyEnabledListenersOnTheSameObjectHear) {
  Animator& animator = MakeAnimator(kController);
  auto& own = animator.GetGameObject().AddComponent<EventRecorder>();
  auto& muted = animator.GetGameObject().AddComponent<EventRecorder>();
  muted.SetEnabled(false);
  auto& elsewhere = world().CreateObject("Other").AddComponent<EventRecorder>();
  animator.Play("Walk");
  world().Step(0.125f);
  // Only FootL, at time 0, lies within the first 0.125 s.
  EXPECT_EQ(own.names.size(), 1u);
  EXPECT_TRUE(muted.names.empty());
  EXPECT_TRUE(elsewhere.names.empty());
}

TEST_F(AnimationEvents, BothStatesOfAFadeFireTheirEvents) {
  Animator& animator = MakeAnimator(kController);
  auto& recorder = animator.GetGameObject().AddComponent<EventRecorder>();
  animator.Play("Grab", 0, 0.2f);
  // A step of zero length evaluates Grab at 0.2 without moving time, so the fade leaves from
  // there, with Sound at 0.125 already behind.
  world().Step(0.0f);
  animator.CrossFadeInFixedTime("Walk", 0.5f);
  world().Step(0.125f);  // Grab 0.2 to 0.325; Walk 0 to 0.125
  // The events of the state being left come before those of the state being entered, whatever
  // their times.
  EXPECT_EQ(recorder.names, (std::vector<std::string>{"Grab", "Hold", "FootL"}));
}

// The simple clip player.

std::vector<std::shared_ptr<const platform::AnimationClip>> Clips(const char* json) {
  auto clips = platform::AnimationClip::ListFromJson(nlohmann::json::parse(json), "clips.json");
  // ASSERT_TRUE needs a void function, so the failure is recorded here and the caller goes on with
  // an empty list.
  EXPECT_TRUE(clips.Ok()) << (clips.Ok() ? "" : clips.Message());
  return clips.Ok() ? clips.Value() : std::vector<std::shared_ptr<const platform::AnimationClip>>{};
}

constexpr const char* kClips = R"({"clips": [
  {"name": "Swim", "length": 2, "loop": true, "events": [{"name": "Splash", "time": 0.5}]},
  {"name": "Open", "length": 1}
]})";

class ClipPlayers : public testkit::WorldFixture {};

TEST_F(ClipPlayers, PlayTheDefaultClipWhenEnabledAndLoopUntilStopped) {
  auto& go = world().CreateObject("Tank");
  auto& recorder = go.AddComponent<EventRecorder>();
  auto& player = go.AddComponent<platform::ClipPlayer>(Clips(kClips));
  // Swim, the first clip of the list, plays as soon as the component is added, before any step.
  EXPECT_TRUE(player.IsPlaying("Swim"));
  world().StepFrames(40, 0.125f);  // 5 s: splashes at 1, 3 and 5 s
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(recorder.names, (std::vector<std::string>{"Splash", "Splash", "Splash"}));
  // Event times are fractions of the clip: 0.5 of Swim's 2 s is 1 s, which is step 8. Each further
  // pass adds 2 s, or 16 steps.
  EXPECT_EQ(recorder.frames, (std::vector<int64_t>{8, 24, 40}));
  player.Stop();
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.PlayingClipName(), "");
}

TEST_F(ClipPlayers, AClipThatDoesNotLoopStopsOnTheFrameItEnds) {
  auto& player = world().CreateObject("Door").AddComponent<platform::ClipPlayer>(Clips(kClips));
  ASSERT_TRUE(player.Play("Open"));
  world().StepFrames(7, 0.125f);
  // Seven steps reach 0.875 s; the eighth lands on the length of 1 s and ends the clip on that
  // same frame.
  EXPECT_TRUE(player.IsPlaying("Open"));
  EXPECT_FALSE(player.IsPlaying("Swim"));
  world().Step(0.125f);
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(ClipPlayers, UnknownClipWarnsNamingItAndKeepsPlaying) {
  auto& player = world().CreateObject("Tank").AddComponent<platform::ClipPlayer>(Clips(kClips));
  EXPECT_FALSE(player.Play("Jump"));
  EXPECT_TRUE(log().Contains("ClipPlayer on 'Tank': no clip 'Jump'"));
  EXPECT_TRUE(player.IsPlaying("Swim"));
}

TEST_F(ClipPlayers, ClipListErrorsNameThePointer) {
  auto clips = platform::AnimationClip::ListFromJson(
      nlohmann::json::parse(R"({"clips": [{"name": "A", "length": "long"}, {"name": "A"}]})"), "clips.json");
  ASSERT_FALSE(clips.Ok());
  EXPECT_NE(clips.Message().find("clips.json: /clips/0/length: expected a number, got a string"), std::string::npos)
      << clips.Message();
  // The faulty length of the first entry does not hide its name: the second 'A' still counts as a
  // duplicate, and both problems share one message.
  EXPECT_NE(clips.Message().find("/clips/1/name: another clip is already named 'A'"), std::string::npos)
      << clips.Message();
}

}  // namespace
