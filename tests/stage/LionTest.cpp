/*
 * Plays the lion's animations and checks which animator parameters are set, when they change and
 * whether the callback runs. The lion writes bool parameters on an animator of the same object,
 * some at once and some after a delay. Timed tests therefore look shortly before and shortly after
 * the expected moment. The second fixture puts the lion behind a logic step and uses a counting
 * step to see whether the chain goes on.
 */
#include "stage/Lion.h"

#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
#include "stage/LionLogic.h"
#include "tests/testkit/LogicFixture.h"

using game::Lion;
using AnimType = game::Lion::AnimType;

namespace {

constexpr const char* kParameters[] = {"idle",  "walk",     "run",     "trot",  "eat",     "threat", "turnleft",
                                       "runleft", "trotleft", "turnright", "runright", "trotright", "jump", "roar",
                                       "liedown", "lying",  "getup",   "attack", "attack2", "hit",    "die"};

std::string LionController() {
  std::string json = R"({"parameters": [)";
  for (const char* name : kParameters) {
    // The comma is left out only straight after the opening bracket, which keeps the generated
    // list valid JSON.
    json += std::string(json.back() == '[' ? "" : ",") + R"({"name": ")" + name + R"(", "type": "bool"})";
  }
  return json + R"(], "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "loop": true}]}]})";
}

class LionTest : public logictest::LogicFixture {
 protected:
  LionTest() {
    platform::GameObject& go = world().CreateObject("Lion");
    animator = &go.AddComponent<platform::Animator>(logictest::Controller(LionController()));
    lion = &go.AddComponent<Lion>();
  }
  bool Param(const char* name) const { return animator->GetBool(name); }

  platform::Animator* animator = nullptr;
  Lion* lion = nullptr;
  int calls = 0;
};

TEST_F(LionTest, WalkSetsItsPoseAfterOneSecondAndNeverCallsBack) {
  lion->Play(AnimType::Walk, [this] { ++calls; });
  // 0.95 seconds is just short of the delay, and the further 0.1 brings the clock to 1.05, just
  // past it.
  Seconds(0.95);
  EXPECT_FALSE(Param("walk"));
  Seconds(0.1);
  EXPECT_TRUE(Param("walk"));
  Seconds(3);
  EXPECT_EQ(calls, 0);
}

TEST_F(LionTest, AttackAtOnceThenIdleHalfASecondLaterThenTheCallback) {
  // Set by hand so the test can show that an attack clears another pose.
  animator->SetBool("walk", true);
  lion->Play(AnimType::Attack, [this] {
    ++calls;
    EXPECT_TRUE(Param("idle")) << "the idle pose is written before the callback";
  });
  EXPECT_TRUE(Param("attack"));
  EXPECT_FALSE(Param("walk"));
  Seconds(0.45);
  EXPECT_TRUE(Param("attack"));
  EXPECT_EQ(calls, 0);
  Seconds(0.1);
  EXPECT_FALSE(Param("attack"));
  EXPECT_TRUE(Param("idle"));
  EXPECT_EQ(calls, 1);
}

TEST_F(LionTest, ThreatThenIdleLeavesBothPosesSet) {
  lion->Play(AnimType::Threat);
  // Idle is requested while the threat pose is showing, and it takes effect only after its own
  // half-second delay.
  lion->Play(AnimType::Idle);
  Seconds(0.45);
  EXPECT_TRUE(Param("threat"));
  EXPECT_FALSE(Param("idle"));
  Seconds(0.1);
  EXPECT_TRUE(Param("threat") && Param("idle"));  // idle does not clear the threat
}

TEST_F(LionTest, LyingClearsTheLieDownAfterOneSecond) {
  animator->SetBool("liedown", true);
  lion->Play(AnimType::Lying);
  Seconds(1.05);
  EXPECT_TRUE(Param("lying"));
  EXPECT_FALSE(Param("liedown"));
}

TEST_F(LionTest, AHeldKeySetsItsPoseEveryFrame) {
  auto& input = world().Service<platform::Input>();
  animator->SetBool("idle", true);
  input.InjectKey(platform::Key::W, true);
  Frames(1);
  EXPECT_TRUE(Param("walk"));
  EXPECT_FALSE(Param("idle"));
  // Cleared by hand, so only a repeated write from the held key can make it true again.
  animator->SetBool("walk", false);
  Frames(1);
  EXPECT_TRUE(Param("walk")) << "held: the row repeats";
  input.InjectKey(platform::Key::W, false);
  input.InjectKey(platform::Key::F, true);  // attack, then back to idle
  Frames(1);
  EXPECT_TRUE(Param("attack"));
}

class LionLogicTest : public LionTest {
 protected:
  // Runs a lion step followed by a counter and returns the counter. The references are filled in
  // before the run, since the step reads them when it starts.
  logictest::CountLogic& Chain(AnimType type) {
    auto& logic = MakeLogic<game::LionLogic>("LionLogic");
    logic._lion = *lion;
    logic._animType = type;
    auto& after = MakeLogic<logictest::CountLogic>("After");
    logic._afterAnimLogic = after;
    game::BaseLogic::Run(logic);
    return after;
  }
};

TEST_F(LionLogicTest, WalkNeverContinuesTheChain) {
  auto& after = Chain(AnimType::Walk);
  // The walk animation never calls its callback, and the next step hangs on that callback, so the
  // chain ends here however long the wait.
  Seconds(3);
  EXPECT_EQ(after.executions, 0);
  EXPECT_TRUE(Param("walk"));
}

TEST_F(LionLogicTest, IdleContinuesAboutHalfASecondLater) {
  auto& after = Chain(AnimType::Idle);
  Seconds(Lion::kIdleDelay - 0.05);
  EXPECT_EQ(after.executions, 0);
  Seconds(0.1);
  EXPECT_EQ(after.executions, 1);
  // The extra two seconds show that the continuation runs once and is not repeated.
  Seconds(2);
  EXPECT_EQ(after.executions, 1);
}

}  // namespace
