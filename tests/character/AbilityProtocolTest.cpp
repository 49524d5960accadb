// The ability protocol: the frame latch, the physics-step check and its fixed order.

#include "character/ThirdPersonAbility.h"

#include <gtest/gtest.h>

#include "character/InputButton.h"
#include "tests/character/BareCharacter.h"

namespace {

using game::InputEnterType;
using platform::Vec3;

class AbilityProtocolTest : public testkit::BareCharacterFixture {
 protected:
  /// B listens to the jump button in `mode`.
  void ListenB(InputEnterType mode) {
    B().m_UseInputStateToEnter = mode;
    B().InputButton = game::InputReference::Jump;
    B().m_InputToEnter = bareInput().jumpButton;
  }
  game::InputButton& jump() { return *bareInput().jumpButton; }
  /// A frame too short to owe a physics step (two of them make one step).
  void HalfFrame() { world().Step(kStep / 2); }
};

TEST_F(AbilityProtocolTest, ALatchedPressLivesUntilTheNextStepAndIsConsumedThere) {
  MakeBare();
  ListenB(InputEnterType::ButtonDown);
  Step();

  // Pressed in a frame without a physics step: the latch holds it for the step.
  jump().SetButtonState(true, false, true);
  HalfFrame();
  jump().SetButtonState(false, false, true);
  EXPECT_TRUE(B().m_InputStateSet);
  EXPECT_EQ(B().enterAsks, 0);
  HalfFrame();  // the step: asked once, refused (B cannot enter), latch consumed
  EXPECT_EQ(B().enterAsks, 1);
  EXPECT_FALSE(B().m_InputStateSet);

  // A press that came while the ability could not enter is not remembered.
  B().wantsIn = true;
  Step(10);
  EXPECT_EQ(B().enterAsks, 1);
  EXPECT_FALSE(B().Active);

  jump().SetButtonState(true, false, true);
  Step(2);
  EXPECT_TRUE(B().Active);
}

TEST_F(AbilityProtocolTest, LatchModes) {
  MakeBare();
  struct Case {
    InputEnterType mode;
    bool wasPressed, wasReleased, isPressed;
    bool latched;
  };
  const Case kCases[] = {
      {InputEnterType::ButtonDown, true, false, true, true},       {InputEnterType::ButtonDown, false, false, true, false},
      {InputEnterType::ButtonPressing, false, false, true, true},  {InputEnterType::ButtonPressing, true, true, false, false},
      {InputEnterType::ButtonReleased, false, true, false, true},  {InputEnterType::ButtonReleased, true, false, true, false},
      {InputEnterType::Noone, false, false, false, true},
  };
  for (const Case& c : kCases) {
    ListenB(c.mode);
    B().m_InputStateSet = false;
    jump().SetButtonState(c.wasPressed, c.wasReleased, c.isPressed);
    HalfFrame();
    EXPECT_EQ(B().m_InputStateSet, c.latched) << "mode " << static_cast<int>(c.mode);
    HalfFrame();
  }
}

TEST_F(AbilityProtocolTest, HoldingReleasedBetweenFramesClearsTheLatchBeforeTheStep) {
  MakeBare();
  ListenB(InputEnterType::ButtonPressing);
  B().wantsIn = true;
  Step();
  jump().SetButtonState(true, false, true);
  world().Step(kStep / 4);
  EXPECT_TRUE(B().m_InputStateSet);
  jump().SetButtonState(false, true, false);
  world().Step(kStep / 4);
  EXPECT_FALSE(B().m_InputStateSet);
  world().Step(kStep / 2);  // the step
  EXPECT_FALSE(B().Active);
  EXPECT_EQ(B().enterAsks, 0);
}

TEST_F(AbilityProtocolTest, APressDuringAPauseIsLost) {
  MakeBare();
  ListenB(InputEnterType::ButtonDown);
  B().wantsIn = true;
  world().GetTime().SetTimeScale(0.05f);
  jump().SetButtonState(true, false, true);
  Step();
  EXPECT_FALSE(B().m_InputStateSet);
  jump().SetButtonState(false, false, true);
  world().GetTime().SetTimeScale(1.0f);
  Step(5);
  EXPECT_FALSE(B().Active);
}

TEST_F(AbilityProtocolTest, ForceEnterMakesACandidateWithoutInputAndSkipsTryEnter) {
  MakeBare();
  ListenB(InputEnterType::ButtonDown);
  B().forceIn = true;
  jump().SetButtonState(true, false, true);  // latched too: TryEnter still is not asked
  Step();
  EXPECT_TRUE(B().Active);
  EXPECT_EQ(B().enterAsks, 0);
}

TEST_F(AbilityProtocolTest, ABlockedAbilityIsThrownOutAndNeverEnters) {
  MakeBare();
  A().wantsIn = true;
  Step(2);  // the first step comes before any frame latched
  ASSERT_TRUE(A().Active);
  A().BlockAbility();
  Step();
  EXPECT_FALSE(A().Active);
  EXPECT_EQ(sys().ActiveAbility(), nullptr);
  Step(10);
  EXPECT_FALSE(A().Active);
  EXPECT_EQ(A().enterAsks, 1);
  A().UnblockAbility();
  Step();
  EXPECT_TRUE(A().Active);
}

TEST_F(AbilityProtocolTest, LeavingWhenTheAnimationEndsComesBeforeAskingTheAbility) {
  MakeBare();
  // The roll state does not loop and lasts 1 s.
  A().m_EnterState = "Roll";
  A().m_FinishOnAnimationEnd = true;
  A().wantsIn = true;
  Step(2);  // the first step comes before any frame latched
  ASSERT_TRUE(A().Active);
  A().wantsIn = false;
  int steps = 0;
  ASSERT_TRUE(StepUntil([&] {
    ++steps;
    return !A().Active;
  }, 2.0));
  EXPECT_EQ(A().exitAsks, steps - 1) << "TryExitAbility is asked every step but the one that left";
  // 90 % of the 1 s state.
  EXPECT_NEAR(A().AbilityExitFixedTime - A().AbilityEnterFixedTime, 0.9f, kStep + 1e-3f);
}

TEST_F(AbilityProtocolTest, TheSameStateIsNotAskedForTwiceAndLeavingForgetsIt) {
  MakeBare();
  A().m_EnterState = "Crouch";
  sys().EnterAbility(A());
  Step(10);
  ASSERT_TRUE(bareAnimator().GetCurrentAnimatorStateInfo(0).IsName("Crouch"));
  // Something else plays now; asking the ability's own state again does not fade back.
  bareAnimator().Play("Strafe");
  Step();
  A().SetState("Crouch");
  Step(10);
  EXPECT_TRUE(bareAnimator().GetCurrentAnimatorStateInfo(0).IsName("Strafe"));

  // After leaving, the same state is asked for again.
  sys().ExitAbility(A());
  EXPECT_EQ(A().CurrentStatePlaying(), "");
  A().SetState("Crouch");
  Step(10);
  EXPECT_TRUE(bareAnimator().GetCurrentAnimatorStateInfo(0).IsName("Crouch"));
}

TEST_F(AbilityProtocolTest, AnActiveAbilitySeesTheLatchInItsStepBecauseTheSystemRunsFirst) {
  // The fixed order: the system's step (the active ability's FixedUpdateAbility) runs before
  // the abilities' checks, which consume the latch.
  MakeBare();
  ListenB(InputEnterType::ButtonDown);
  sys().EnterAbility(B());
  Step(2);
  jump().SetButtonState(true, false, true);
  Step();
  jump().SetButtonState(false, false, true);
  Step();
  ASSERT_GE(B().latchInStep.size(), 4u);
  const auto& seen = B().latchInStep;
  EXPECT_EQ(std::vector<bool>(seen.end() - 4, seen.end()), (std::vector<bool>{false, false, false, true}));
  EXPECT_FALSE(B().m_InputStateSet);
}

TEST_F(AbilityProtocolTest, DisablingTheSystemMakesTheActiveAbilityLeaveAtItsNextStep) {
  MakeBare();
  A().wantsIn = true;
  Step(2);  // the first step comes before any frame latched
  ASSERT_TRUE(A().Active);
  sys().SetEnabled(false);
  Step();
  EXPECT_FALSE(A().Active);
  EXPECT_EQ(sys().ActiveAbility(), nullptr);
}

TEST(AbilityRotation, GetRotationFromDirection) {
  const std::pair<Vec3, float> kCases[] = {
      {{0, 0, 1}, 0.0f}, {{1, 0, 0}, 90.0f}, {{0, 0, -1}, 180.0f}, {{-1, 0, 0}, 270.0f}, {{0, 0, 0}, 0.0f},
      {{1, 5, 1}, 45.0f}};
  for (const auto& [direction, yaw] : kCases) {
    const Vec3 euler = platform::math::ToEuler(game::ThirdPersonAbility::GetRotationFromDirection(direction));
    EXPECT_NEAR(euler.y, yaw, 1e-3f) << direction.x << "," << direction.y << "," << direction.z;
    EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
  }
  EXPECT_NEAR(platform::math::ToEuler(game::ThirdPersonAbility::GetRotationFromDirection({0, 0, 1}, 30.0f)).y, 30.0f,
              1e-3f);
}

}  // namespace
