// Chains of logic steps and the steps that act at once: after-logic order, the guard against
// chains that list themselves, flags, the crawl press.

#include <gtest/gtest.h>

#include "stage/PlayerMotionLogic.h"
#include "stage/UpdateFlagLogic.h"
#include "tests/testkit/LogicFixture.h"

using game::BaseLogic;
using game::InputReference;
using logictest::CountLogic;
using logictest::WaitingLogic;

namespace {

class LogicChainTest : public logictest::LogicFixture {};

// Each step runs up to its first wait before the next one starts, so B does not wait for A to
// finish.
TEST_F(LogicChainTest, AfterLogicsRunInOrderEachToItsFirstWait) {
  std::vector<std::string> calls;
  auto& head = MakeLogic<BaseLogic>("Head");
  for (const char* name : {"A", "B", "C"}) {
    auto& step = MakeLogic<WaitingLogic>(name);
    step.calls = &calls;
    head._afterLogics.emplace_back(step);
  }
  BaseLogic::Run(head);
  EXPECT_EQ(calls, (std::vector<std::string>{"A start", "A waits", "B start", "B waits", "C start", "C waits"}));
  Frames(1);
  // Six entries come from the run itself, and the next frame adds one resume entry for each of the
  // three steps.
  EXPECT_EQ(calls.size(), 9u);
  EXPECT_EQ(calls.back(), "C resumes");
}

// Without a depth limit, a chain that leads back to itself would recurse until the stack ran out.
TEST_F(LogicChainTest, AChainThatListsItselfIsCutWithAnError) {
  struct Case {
    const char* label;
    int loopLength;
  };
  for (const Case& c : {Case{"itself", 1}, Case{"through another", 2}}) {
    SCOPED_TRACE(c.label);
    // Both cases share one log, so it is emptied here to let the check for exactly one error apply
    // to the current case.
    log().Clear();
    std::vector<CountLogic*> ring;
    for (int i = 0; i < c.loopLength; ++i) ring.push_back(&MakeLogic<CountLogic>("Ring" + std::to_string(i)));
    // Each step lists the next one and the last lists the first. With length 1, (0 + 1) % 1 is 0
    // and the step lists itself; with length 2 the order is 0, 1, 0 and so on.
    for (int i = 0; i < c.loopLength; ++i) ring[static_cast<size_t>(i)]->_afterLogics.emplace_back(*ring[static_cast<size_t>((i + 1) % c.loopLength)]);
    BaseLogic::Run(*ring[0]);
    int total = 0;
    for (CountLogic* logic : ring) total += logic->executions;
    // The limit counts nested runs and not visits to one step, so the executions are summed over
    // the ring before comparing.
    EXPECT_EQ(total, BaseLogic::kMaxChainDepth);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("nested too deeply"), std::string::npos) << Errors()[0];
    Frames(1);  // the World goes on
  }
}

TEST_F(LogicChainTest, UpdateFlagLogicSetsThenClearsAndNotifiesOnlyChanges) {
  struct Case {
    const char* label;
    std::vector<int> before;
    int on, off;
    std::vector<int> after;
    int notifications;
  };
  // A flag number of -1 means no change. For the third row the value starts at 4 + 8 = 12, setting
  // flag 5 gives 44 and clearing flag 3 gives 36, with one notification for each change. Setting
  // and clearing the same flag also notifies twice, though the value ends where it began, which
  // shows that the two writes are separate.
  const Case kCases[] = {
      {"already set", {2}, 2, -1, {2}, 0},
      {"set", {}, 2, -1, {2}, 1},
      {"set one, clear another", {2, 3}, 5, 3, {2, 5}, 2},
      {"clear only", {7}, -1, 7, {}, 1},
      {"set and clear the same", {}, 1, 1, {}, 2},
      {"nothing", {4}, -1, -1, {4}, 0},
  };
  game::IngameManager& manager = Manager();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // The manager is shared by all rows, so flags left by the previous row must go before this
    // row's are set.
    manager.ResetFlags();
    for (int f : c.before) manager.SetFlag(f);
    auto& logic = MakeLogic<game::UpdateFlagLogic>("Flags");
    logic.OnFlag = c.on;
    logic.OffFlag = c.off;
    auto& after = MakeLogic<CountLogic>("Unused");
    logic._afterLogics.emplace_back(after);
    int notified = -1;  // the subscription delivers the current value first
    auto sub = manager.Flags().Subscribe([&](const int32_t&) { ++notified; });
    BaseLogic::Run(logic);
    EXPECT_EQ(notified, c.notifications);
    // Rebuilds the expected value with one bit for each flag, so flags 2 and 5 give 4 + 32 = 36.
    int32_t expected = 0;
    for (int f : c.after) expected |= 1 << f;
    EXPECT_EQ(manager.Flags().Value(), expected);
    EXPECT_EQ(after.executions, 0) << "its after-logics are not used";
  }
}

TEST_F(LogicChainTest, PlayerMotionLogicPressesCrawlOnlyAndAlwaysContinuesAtOnce) {
  MakeCamera();
  auto& input = MakeInputManager();
  for (InputReference reference : {InputReference::Crawl, InputReference::Jump, InputReference::Walk, InputReference::Action03}) {
    SCOPED_TRACE(static_cast<int>(reference));
    // The input manager is shared by the cases, so the press made in the crawl case would
    // otherwise still show in the later ones.
    input.crawlButton->SetButtonState(false, false, false);
    auto& logic = MakeLogic<game::PlayerMotionLogic>("Motion");
    logic._inputManager = input;
    logic._motionReference = reference;
    auto& after = MakeLogic<CountLogic>("After");
    logic._afterAnimLogic = after;
    BaseLogic::Run(logic);
    EXPECT_EQ(after.executions, 1);
    const bool crawl = reference == InputReference::Crawl;
    EXPECT_EQ(input.crawlButton->WasPressed, crawl);
    // The step gives a press without a hold or a release, so only WasPressed may be true.
    EXPECT_FALSE(input.crawlButton->WasReleased || input.crawlButton->IsPressed);
    for (const auto& other : {input.jumpButton, input.walkButton, input.action03}) {
      EXPECT_FALSE(other->WasPressed || other->WasReleased || other->IsPressed);
    }
  }
}

TEST_F(LogicChainTest, AMissingRequiredReferenceIsLoggedAndTheStepDoesNothing) {
  auto& logic = MakeLogic<game::PlayerMotionLogic>("Motion");
  logic._motionReference = InputReference::Crawl;
  auto& after = MakeLogic<CountLogic>("After");
  logic._afterAnimLogic = after;
  // The run must return normally: a missing reference is reported through the log, with the
  // object's name and the field in the text.
  BaseLogic::Run(logic);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("'Motion': _inputManager is not set"), std::string::npos) << Errors()[0];
  EXPECT_EQ(after.executions, 1);  // the optional continuation does not depend on it
}

}  // namespace
