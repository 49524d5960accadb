/*
 * Checks how AnimatorManager drives an Animator: damped parameters, progress through a state,
 * requested cross-fades and per-layer weights. A test first builds a character from inline JSON,
 * then either calls the manager and reads the result back at once, or lets simulated time run so
 * that the weight ramps and fades advance. Expectations compare the manager's own bookkeeping
 * (layerWeight, layerVelocity) with what the Animator reports. Make has to come before Place,
 * because Place works on the animator that Make stored.
 */
#include "character/AnimatorManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/testkit/LogicFixture.h"

using game::AnimatorManager;

namespace {

// Layer order matters, since tests address layers by index: "Base Layer" is 0 and "Upper" is 1.
// The dot in "Climb.Brace" lets a state be asked for by its full name or by the last part alone.
constexpr const char* kHero = R"({
  "parameters": [
    {"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"},
    {"name": "Vertical", "type": "float"}, {"name": "Horizontal", "type": "float"},
    {"name": "Animation Multiplier", "type": "float", "default": 1}
  ],
  "layers": [
    {"name": "Base Layer", "states": [
      {"name": "Locomotion", "length": 1, "loop": true},
      {"name": "Climb.Brace", "length": 2}
    ]},
    {"name": "Upper", "states": [{"name": "Empty"}, {"name": "Wave", "length": 1}]}
  ]
})";

class AnimatorManagerTest : public logictest::LogicFixture {
 protected:
  // The Animator and its controller go on before the manager, because tests read
  // m_MaxAnimatorLayers right after this returns, before a frame has run. A further call adds
  // another character and points `animator` at the new one.
  AnimatorManager& Make(const std::string& json = kHero) {
    platform::GameObject& go = world().CreateObject("Hero");
    animator = &go.AddComponent<platform::Animator>(logictest::Controller(json));
    return go.AddComponent<AnimatorManager>();
  }
  /// Put the base layer's current state at `time` (no time passes).
  void Place(const char* state, float time, int layer = 0) {
    // `time` is in lengths of the state, not seconds: 0.9 in the two-second "Climb.Brace" is 1.8 s
    // in, and 2.95 in a loop is two full rounds plus 95 %.
    animator->Play(state, layer, time);
    animator->Evaluate(0.0f);
  }
  platform::Animator* animator = nullptr;
};

// A critically damped set from rest covers 1 - (1 + wt) e^(-wt) of the way, w = 2 / dampTime:
// about 60 % after one damp time and all but 0.3 % after four. Each call counts as one
// physics step, even though no frame runs here.
TEST_F(AnimatorManagerTest, DampedParametersConvergeAsTheDampTimeSays) {
  struct Case {
    float dampTime;
    bool useDefault;  // the one-argument setter damps over m_TransitionDuration
  };
  const Case kCases[] = {{0.1f, true}, {0.1f, false}, {0.3f, false}, {1.0f, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "damp " << c.dampTime << (c.useDefault ? " (default)" : ""));
    // A new character per case starts again from value 0 at rest, so no damping speed carries over
    // from the case before.
    AnimatorManager& manager = Make();
    // With an explicit damp time the default is set to 0.5, which none of the cases use, so a
    // setter that ignored its argument would miss the expected values.
    manager.m_TransitionDuration = c.useDefault ? c.dampTime : 0.5f;
    const float step = world().GetTime().FixedDeltaTime();
    // Rounded, because a float quotient just under a whole number would lose a step if it were
    // only cast.
    const int perDamp = static_cast<int>(std::lround(c.dampTime / step));
    float previous = 0.0f;
    for (int i = 1; i <= 4 * perDamp; ++i) {
      if (c.useDefault) {
        manager.SetForwardParameter(1.0f);
      } else {
        manager.SetForwardParameter(1.0f, c.dampTime);
      }
      const float value = manager.GetForwardParameter();
      ASSERT_GE(value, previous) << "never turns back";
      ASSERT_LE(value, 1.0f) << "never overshoots";
      previous = value;
      if (i == perDamp) {
        // After one damp time wt = 2, so the value is 1 - 3 * 0.135 = 0.594. The tolerance leaves
        // room for stepping in discrete time.
        EXPECT_NEAR(value, 1.0f - 3.0f * std::exp(-2.0f), 0.03f);
      }
    }
    EXPECT_NEAR(previous, 1.0f - 9.0f * std::exp(-8.0f), 0.01f);
  }
}

TEST_F(AnimatorManagerTest, ImmediateSetAndNamedParameters) {
  AnimatorManager& manager = Make();
  manager.SetFloatParameter("Turn", 0.7f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Turn"), 0.7f);
  manager.SetHorizontalParameter(-1.0f, 0.0f);  // no damp time: at once
  manager.SetVerticallParameter(0.5f, 0.0f);
  manager.SetAnimationMultiplierParameter(2.0f, 0.0f);
  EXPECT_FLOAT_EQ(manager.GetHorizontalParameter(), -1.0f);
  EXPECT_FLOAT_EQ(manager.GetVerticallParameter(), 0.5f);
  EXPECT_FLOAT_EQ(manager.GetAnimationMultiplierParameter(), 2.0f);
}

TEST_F(AnimatorManagerTest, FinishedOnceNinetyPercentHasPlayed) {
  struct Case {
    const char* play;
    float time;
    const char* asked;
    bool includeLoop;
    bool finished;
  };
  const Case kCases[] = {
      {"Climb.Brace", 0.9f, "Climb.Brace", false, true},     // exactly 0.9 counts
      {"Climb.Brace", 0.8999f, "Climb.Brace", false, false},
      {"Climb.Brace", 1.7f, "Brace", false, true},            // short name; held past its end
      {"Climb.Brace", 0.95f, "Base Layer.Climb.Brace", true, true},
      {"Climb.Brace", 0.95f, "Locomotion", false, false},     // another state
      {"Locomotion", 0.95f, "Locomotion", false, false},      // a loop never finishes...
      {"Locomotion", 2.95f, "Locomotion", true, true},        // ...unless asked, in its last tenth
      {"Locomotion", 2.5f, "Locomotion", true, false},
  };
  AnimatorManager& manager = Make();
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.play << " at " << c.time << " asked " << c.asked);
    Place(c.play, c.time);
    EXPECT_EQ(manager.HasFinishedAnimation(c.asked, 0, c.includeLoop), c.finished);
    // The short form takes no loop flag, so it is compared only where the flag is false. For
    // "Locomotion" at 2.95 the two forms should differ.
    if (!c.includeLoop) {
      EXPECT_EQ(manager.HasFinishedAnimation(c.asked), c.finished) << "the short form";
    }
  }
  Place("Locomotion", 2.25f);
  EXPECT_FLOAT_EQ(manager.GetNormalizedTime(0, false), 2.25f);
  EXPECT_FLOAT_EQ(manager.GetNormalizedTime(0, true), 0.25f);
}

TEST_F(AnimatorManagerTest, AStateAskedForIsNotFinishedBeforeTheFadeIntoItStarts) {
  AnimatorManager& manager = Make();
  // Leaves the requested state's last known time past the 0.9 mark, so an answer based on that
  // instead of the state now playing would wrongly be true.
  Place("Climb.Brace", 0.95f);
  Place("Locomotion", 0.0f);
  manager.SetAnimatorState("Climb.Brace");
  EXPECT_FALSE(manager.IsPlayingState("Climb.Brace", 0));
  EXPECT_FALSE(manager.HasFinishedAnimation("Climb.Brace"));
  EXPECT_TRUE(manager.IsPlayingState("Locomotion", 0));
}

TEST_F(AnimatorManagerTest, LayerWeightsFadeInAndOutOverTheDuration) {
  AnimatorManager& manager = Make();
  ASSERT_EQ(manager.m_MaxAnimatorLayers, 2);
  manager.SetAnimatorState("Wave", 0.5f, AnimatorManager::UpperLayerIndex);
  // Weight per second: from 0 to 1 in 0.5 s is 2.
  EXPECT_FLOAT_EQ(manager.layerVelocity[1], 2.0f);
  Seconds(0.2);
  // The ramp moves in whole physics steps, so the expected weight, about 0.4, comes from the time
  // really stepped and not from the 0.2 s asked for.
  const double stepped = world().GetTime().FixedTime();
  EXPECT_NEAR(manager.layerWeight[1], 2.0 * stepped, 1e-4);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), manager.layerWeight[1]);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Wave") ||
              animator->GetNextAnimatorStateInfo(1).IsName("Wave"));
  Seconds(0.5);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1.0f);  // held by the clamp
  EXPECT_FLOAT_EQ(manager.layerVelocity[1], 2.0f);     // the velocity is left as it was

  // Already at weight 1: no weight change, but the cross-fade still happens.
  manager.SetAnimatorState("Empty", 0.25f, 1);
  EXPECT_FLOAT_EQ(manager.layerVelocity[1], 0.0f);
  Frames(1);
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(1).IsName("Empty"));

  manager.DisableLayer("unused", 0.25f, 1);
  // From 1 to 0 in 0.25 s is -4 per second. The 0.3 s that follow would overshoot to -0.2, so the
  // weight must also be clamped at 0.
  EXPECT_FLOAT_EQ(manager.layerVelocity[1], -4.0f);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Empty"));  // no fade was asked
}

TEST_F(AnimatorManagerTest, TheBaseLayerWeightIsBookkeptTowardOne) {
  AnimatorManager& manager = Make();
  Seconds(0.05);  // the first physics step writes the manager's weight 0 to the base layer
  ASSERT_FLOAT_EQ(animator->GetLayerWeight(0), 0.0f);
  manager.SetAnimatorState("Climb.Brace");
  // Without a duration or layer argument, the request uses m_TransitionDuration and layer 0.
  EXPECT_FLOAT_EQ(manager.layerVelocity[0], 1.0f / manager.m_TransitionDuration);
  Seconds(0.2);
  EXPECT_FLOAT_EQ(manager.layerWeight[0], 1.0f);
}

TEST_F(AnimatorManagerTest, ManagesAtMostFourLayersAndAtLeastOne) {
  std::string five = R"({"layers": [)";
  for (int i = 0; i < 5; ++i) five += std::string(i ? "," : "") + R"({"name": "L)" + std::to_string(i) + R"(", "states": [{"name": "S"}]})";
  five += "]}";
  AnimatorManager& many = Make(five);
  EXPECT_EQ(many.m_MaxAnimatorLayers, AnimatorManager::LayersCount);
  // 0.5 is neither end of a ramp, so a stray write to this layer would show.
  animator->SetLayerWeight(4, 0.5f);
  many.SetAnimatorState("S", 0.1f, 3);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(3), 1.0f);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(4), 0.5f);  // beyond the managed layers: untouched

  // An Animator without a controller offers no layers to count, yet the manager still keeps one.
  platform::GameObject& bare = world().CreateObject("Bare");
  bare.AddComponent<platform::Animator>();
  EXPECT_EQ(bare.AddComponent<AnimatorManager>().m_MaxAnimatorLayers, 1);
}

}  // namespace
