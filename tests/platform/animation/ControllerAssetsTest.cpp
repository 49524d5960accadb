// The game's real controller assets: the character's holds every state and parameter the
// character code plays, tests or writes, with motion that carries the character the way the
// state's name says; the lion's turns its pose bools into exactly one state.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "AnimationFixture.h"
#include "platform/core/World.h"

namespace {

using platform::Animator;
using platform::AnimatorController;
using platform::AnimatorParameterType;
using platform::Vec3;
namespace math = platform::math;

AnimatorController::Shared LoadController(const std::string& name) {
  const auto file =
      std::filesystem::path(HAKONIWA_CONTENT_DIR) / "resources/Controllers" / (name + ".json");
  auto loaded = AnimatorController::Load(file);
  EXPECT_TRUE(loaded.Ok()) << (loaded.Ok() ? "" : loaded.Message());
  return loaded.Ok() ? loaded.Value() : std::make_shared<AnimatorController>();
}

const platform::AnimatorState* FindState(const AnimatorController& c, const std::string& name) {
  const int index = c.FindState(0, name);
  return index >= 0 ? &c.Layers()[0].states[static_cast<size_t>(index)] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The character: names, tags, kinds

struct NamedState {
  std::string name;
  std::string tag;
  bool loops;  // a held pose or a cycle; the others end, and the code waits for that end
};

std::vector<NamedState> CharacterStates() {
  std::vector<NamedState> states = {
      {"Grounded", "", true},
      {"Strafe", "", true},
      {"Air.Jump", "", false},
      {"Air.JumpInPlace", "", false},
      {"Air.Falling", "", true},
      {"Air.Hard Landing", "", false},
      {"Air.Jump To Hang", "", false},
      {"Air.Jump To Lower", "", false},
      {"Roll", "", false},
      {"Crouch", "", true},
      {"Stand to Crawl", "", false},
      {"Crawl", "", true},
      {"Crawl To Stand", "", false},
      {"Climb.Brace From Down", "Brace", false},
      {"Climb.Brace From Top", "Brace", false},
      {"Climb.Begin Hang", "Hang", false},
      {"Climb.Braced Idle", "Brace", true},
      {"Climb.Hang Idle", "Hang", true},
      {"Climb.Hang to Braced", "Brace", false},
      {"Climb.Braced to Hang", "Hang", false},
      {"Climb Up.Brace Climb Up", "Brace", false},
      {"Climb Up.Hang Climb Up", "Hang", false},
      {"Climb Up.Hop Up Start", "Brace", false},
      {"Climb Up.Hop Up Air", "", false},
      {"Climb Up.Hop Up End", "Brace", false},
      {"Climb Down.Brace Drop", "Brace", false},
      {"Climb Down.Hang Drop", "Hang", false},
      {"Climb Down.Look Back", "Brace", true},
      {"Climb Down.Jump Back Start", "Brace", false},
      {"Climb Down.Jump Back End", "", false},
      {"Climb.Drop to Ledge Bellow", "", false},
      {"Climb.Lower Climb", "", false},
      {"Climb.Step Up", "", false},
      {"Climb.Vault", "", false},
      {"Climb.Ladder", "", true},
      {"Climb.Wall", "", true},
      {"Wall Run Left", "", false},
      {"Wall Run Right", "", false},
  };
  // Each side group holds the same states.
  const NamedState kSide[] = {
      {"Braced Shimmy", "Brace", true},
      {"Braced Fast Shimmy", "Brace", true},
      {"Shimmy", "Hang", true},
      {"Brace Corner Out", "Brace", false},
      {"Brace Corner In", "Brace", false},
      {"Hang Corner Out", "Hang", false},
      {"Hang Corner In", "Hang", false},
      {"Look Side", "Brace", true},
      {"Hop Start", "Brace", false},
      {"Hop End", "Brace", false},
      {"Hop Air", "", false},
  };
  for (const char* group : {"Climb Right.", "Climb Left."}) {
    for (const NamedState& s : kSide) states.push_back({group + s.name, s.tag, s.loops});
  }
  return states;
}

TEST(CharacterController, HoldsEveryStateTheCharacterPlaysWithItsTag) {
  const AnimatorController::Shared controller = LoadController("Character");
  ASSERT_EQ(controller->LayerCount(), 1);
  EXPECT_TRUE(controller->Layers()[0].ikPass);  // the climbing hands and the strafe look-at
  EXPECT_EQ(controller->Layers()[0]
                .states[static_cast<size_t>(controller->Layers()[0].defaultState)]
                .name,
            "Grounded");
  for (const NamedState& expected : CharacterStates()) {
    SCOPED_TRACE(expected.name);
    const platform::AnimatorState* state = FindState(*controller, expected.name);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->tag, expected.tag);
    EXPECT_EQ(state->clip.loop, expected.loops);
    // A grab is left for the idle after at most 1 s anyway; its clip should end by then.
    if (expected.name.find("Brace From") != std::string::npos ||
        expected.name.find("Hop End") != std::string::npos) {
      EXPECT_LE(state->clip.length, 1.0f);
    }
  }
}

TEST(CharacterController, DeclaresTheParametersTheCharacterWrites) {
  const AnimatorController::Shared controller = LoadController("Character");
  const std::pair<const char*, AnimatorParameterType> kParameters[] = {
      {"Forward", AnimatorParameterType::Float},
      {"Turn", AnimatorParameterType::Float},
      {"Vertical", AnimatorParameterType::Float},
      {"Horizontal", AnimatorParameterType::Float},
      {"Animation Multiplier", AnimatorParameterType::Float},
      {"LeftFoot", AnimatorParameterType::Float},
      {"Mirror", AnimatorParameterType::Bool},
  };
  for (const auto& [name, type] : kParameters) {
    SCOPED_TRACE(name);
    const int index = controller->FindParameter(name);
    ASSERT_GE(index, 0);
    EXPECT_EQ(controller->Parameters()[static_cast<size_t>(index)].type, type);
  }
  // Playback runs at full speed until a climb jump or a wall climb sets the multiplier.
  EXPECT_FLOAT_EQ(
      controller
          ->Parameters()[static_cast<size_t>(controller->FindParameter("Animation Multiplier"))]
          .defaultFloat,
      1.0f);
}

TEST(CharacterController, FlightStatesLastAsLongAsTheJumpThatPlaysThem) {
  // The climb jump sets "Animation Multiplier" to clip length / flight time; the wall climb
  // sets it to +1, 0 or -1. Only those states may follow it: walking must not stop after a climb.
  const AnimatorController::Shared controller = LoadController("Character");
  const int multiplier = controller->FindParameter("Animation Multiplier");
  const std::vector<std::string> kScaled = {"Air.Jump To Hang",    "Air.Jump To Lower",
                                            "Climb Right.Hop Air", "Climb Left.Hop Air",
                                            "Climb Up.Hop Up Air", "Climb Down.Jump Back End",
                                            "Climb.Wall"};
  for (const platform::AnimatorState& state : controller->Layers()[0].states) {
    const bool scaled = std::find(kScaled.begin(), kScaled.end(), state.name) != kScaled.end();
    EXPECT_EQ(state.speedParameter == multiplier, scaled) << state.name;
  }
}

// ---------------------------------------------------------------------------------------------
// The character: motion

struct MotionCase {
  const char* state;
  std::vector<std::pair<const char*, float>> parameters;
  float seconds;
  Vec3 displacement;  // in the character's starting frame
  float yawDegrees;   // positive to the right
};

const MotionCase kMotionCases[] = {
    {"Grounded", {{"Forward", 0.0f}}, 2.0f, {0, 0, 0}, 0},
    {"Grounded", {{"Forward", 0.5f}}, 2.0f, {0, 0, 3.0f}, 0},  // a walk, 1.5 m/s
    {"Grounded", {{"Forward", 1.0f}}, 1.0f, {0, 0, 4.0f}, 0},  // a run, 4 m/s
    {"Grounded", {{"Turn", 1.5707963f}}, 1.0f, {0, 0, 0}, 90},
    {"Strafe", {{"Horizontal", -1.0f}}, 1.0f, {-1.8f, 0, 0}, 0},
    {"Crouch", {{"Forward", 1.0f}}, 2.0f, {0, 0, 2.4f}, 0},
    {"Crawl", {{"Forward", 1.0f}}, 2.0f, {0, 0, 1.2f}, 0},
    {"Crawl", {{"Forward", 0.0f}}, 2.0f, {0, 0, 0}, 0},
    {"Roll", {}, 1.5f, {0, 0, 2.97f}, 0},  // 3 m/s, fading into standing at its end
    {"Air.JumpInPlace", {}, 1.0f, {0, 0, 0}, 0},
    {"Climb Right.Braced Shimmy", {}, 2.0f, {1.0f, 0, 0}, 0},
    {"Climb Left.Braced Shimmy", {}, 2.0f, {-1.0f, 0, 0}, 0},
    {"Climb Right.Braced Fast Shimmy", {}, 1.0f, {1.0f, 0, 0}, 0},
    {"Climb Left.Shimmy", {}, 2.0f, {-0.9f, 0, 0}, 0},
    {"Climb Up.Brace Climb Up", {}, 2.0f, {0, 1.6f, 0.55f}, 0},
    {"Climb Up.Hang Climb Up", {}, 2.0f, {0, 1.7f, 0.55f}, 0},
    {"Climb Right.Brace Corner Out", {}, 2.0f, {0.55f, 0, 0.55f}, -90},
    {"Climb Left.Hang Corner Out", {}, 2.0f, {-0.55f, 0, 0.55f}, 90},
    {"Climb.Drop to Ledge Bellow", {}, 2.0f, {0, -1.5f, 0.5f}, 180},
    {"Climb.Lower Climb", {}, 1.5f, {0, 0.8f, 0.6f}, 0},
    {"Climb.Step Up", {}, 1.0f, {0, 0.6f, 0.5f}, 0},
    {"Climb.Vault", {}, 1.5f, {0, 0, 2.0f}, 0},
    {"Climb.Ladder", {{"Forward", 1.0f}}, 2.4f, {0, 1.92f, 0}, 0},    // two cycles up
    {"Climb.Ladder", {{"Forward", -1.0f}}, 1.2f, {0, -0.96f, 0}, 0},  // played backward: down
    {"Climb.Ladder", {{"Forward", 0.0f}}, 1.0f, {0, 0, 0}, 0},
    {"Climb.Wall", {}, 2.0f, {0, 1.0f, 0}, 0},
    {"Climb.Wall", {{"Animation Multiplier", -1.0f}}, 2.0f, {0, -1.0f, 0}, 0},
    {"Climb.Wall", {{"Animation Multiplier", 0.0f}}, 2.0f, {0, 0, 0}, 0},
};

class CharacterMotion : public animtest::AnimatorFixture,
                        public ::testing::WithParamInterface<MotionCase> {};

TEST_P(CharacterMotion, MovesTheCharacterAsTheStateSays) {
  const MotionCase& c = GetParam();
  platform::GameObject& go = world().CreateObject("Character");
  // Somewhere else, facing +x: the motion is the character's own.
  go.GetTransform().SetPosition(Vec3(5, 1, 5));
  go.GetTransform().SetEulerAngles(Vec3(0, 90, 0));
  Animator& animator = go.AddComponent<Animator>(LoadController("Character"));
  animator.SetApplyRootMotion(true);
  for (const auto& [name, value] : c.parameters) animator.SetFloat(name, value);
  ASSERT_TRUE(animator.Play(c.state));
  Frames(static_cast<int>(std::lround(c.seconds / 0.05f)), 0.05f);
  const Vec3 moved = go.GetTransform().Position() - Vec3(5, 1, 5);
  // Local (x, y, z) is world (z, y, -x) for a character facing +x.
  EXPECT_NEAR(moved.x, c.displacement.z, 0.03f);
  EXPECT_NEAR(moved.y, c.displacement.y, 0.03f);
  EXPECT_NEAR(moved.z, -c.displacement.x, 0.03f);
  EXPECT_NEAR(math::Angle(go.GetTransform().Rotation(), math::Euler(0, 90 + c.yawDegrees, 0)), 0.0f,
              0.5f);
}

INSTANTIATE_TEST_SUITE_P(States, CharacterMotion, ::testing::ValuesIn(kMotionCases),
                         [](const auto& info) {
                           std::string name = info.param.state + std::to_string(info.index);
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

class CharacterRig : public animtest::AnimatorFixture {};

TEST_F(CharacterRig, HoldingALedgePutsTheHandsOnItsEdge) {
  // The climbing code holds the character 1.5 below the ledge top and 0.3 from the wall; its
  // hand goals are offsets from where these states put the hands.
  for (const char* state :
       {"Climb.Braced Idle", "Climb.Hang Idle", "Climb Right.Braced Shimmy", "Climb Left.Shimmy"}) {
    SCOPED_TRACE(state);
    platform::GameObject& go = world().CreateObject(state);
    Animator& animator = go.AddComponent<Animator>(LoadController("Character"));
    animator.Play(state);
    Frames(1);
    for (platform::HumanBodyBones hand :
         {platform::HumanBodyBones::LeftHand, platform::HumanBodyBones::RightHand}) {
      const Vec3 p = animator.GetBonePosition(hand);
      EXPECT_NEAR(p.y, 1.5f, 1e-4f);
      EXPECT_NEAR(p.z, 0.3f, 1e-4f);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The lion

const char* const kLionBools[] = {
    "idle",    "walk",     "run",       "trot",     "eat",       "threat", "turnleft",
    "runleft", "trotleft", "turnright", "runright", "trotright", "jump",   "roar",
    "liedown", "lying",    "getup",     "attack",   "attack2",   "hit",    "die"};

TEST(LionController, HasABoolForEveryPose) {
  const AnimatorController::Shared controller = LoadController("Lion");
  for (const char* name : kLionBools) {
    const int index = controller->FindParameter(name);
    ASSERT_GE(index, 0) << name;
    EXPECT_EQ(controller->Parameters()[static_cast<size_t>(index)].type,
              AnimatorParameterType::Bool)
        << name;
  }
}

struct PoseCase {
  std::vector<const char*> bools;  // set true; all others false
  const char* state;
};

const PoseCase kPoseCases[] = {
    {{"idle"}, "Idle"},
    {{"walk"}, "Walk"},
    {{"walk", "turnleft"}, "Turn Left"},
    {{"turnright", "idle"}, "Turn Right"},
    {{"trot", "trotleft"}, "Trot Left"},
    {{"trot", "runleft"}, "Trot"},  // a run's side means nothing while trotting
    {{"run", "runright", "trotright"}, "Run Right"},
    {{"idle", "threat"}, "Threat"},  // the idle routine does not clear "threat"
    {{"lying"}, "Lying"},
    {{"eat", "idle"}, "Eat"},
    {{"die", "threat", "run"}, "Die"},
};

class LionPoses : public animtest::AnimatorFixture,
                  public ::testing::WithParamInterface<PoseCase> {};

TEST_P(LionPoses, SettleOnOneStateWithoutFlickering) {
  const PoseCase& c = GetParam();
  platform::GameObject& go = world().CreateObject("Lion");
  Animator& animator = go.AddComponent<Animator>(LoadController("Lion"));
  for (const char* name : kLionBools) animator.SetBool(name, false);
  for (const char* name : c.bools) animator.SetBool(name, true);
  Seconds(0.5);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName(c.state))
      << animator.CurrentStateName(0);
  // Nothing else wants in: it stays there.
  for (int frame = 0; frame < 30; ++frame) {
    Frames(1);
    ASSERT_FALSE(animator.IsInTransition(0))
        << "toward another state from " << animator.CurrentStateName(0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LionPoses, ::testing::ValuesIn(kPoseCases), [](const auto& info) {
  std::string name = info.param.state + std::to_string(info.index);
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

class LionAttack : public animtest::AnimatorFixture {};

TEST_F(LionAttack, LungesAndReturnsToIdleWhenTheDriverDoes) {
  platform::GameObject& go = world().CreateObject("Lion");
  Animator& animator = go.AddComponent<Animator>(LoadController("Lion"));
  animator.SetApplyRootMotion(true);
  // As the driver's attack routine: attack at once, idle again half a second later.
  animator.SetBool("attack", true);
  Seconds(0.5);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Attack"));
  EXPECT_GT(go.GetTransform().Position().z, 0.5f);  // the lunge
  animator.SetBool("attack", false);
  Seconds(0.5);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_FALSE(animator.IsInTransition(0));
}

}  // namespace
