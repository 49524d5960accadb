// The content check that finds logic chains coming back round, on small content folders
// written for each case, and the run-time guard that cuts such a chain when it runs anyway.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/ContentChecks.h"
#include "app/GameSetup.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "stage/BaseLogic.h"
#include "tests/app/FixtureContent.h"

namespace {

namespace fs = std::filesystem;

// A logic that lists itself.
const char* const kSelfCycle = R"({"objects": [
  {"name": "Ring", "children": [
    {"name": "A", "components": [{"type": "BaseLogic", "id": "a", "fields": {"_afterLogics": ["a"]}}]}
  ]}
]})";

// Two logics on objects of their own, each named by its object's id.
const char* const kTwoCycle = R"({"objects": [
  {"name": "Pair", "children": [
    {"id": "a", "name": "A", "components": [{"type": "BaseLogic", "fields": {"_afterLogics": ["b"]}}]},
    {"id": "b", "name": "B", "components": [{"type": "CollisionLogic", "fields": {"_afterLogics": ["a"]}}]}
  ]}
]})";

// Round through the other fields that go on inside the call: a move starts its parallel
// logic as its first pass begins, a motion goes on at once.
const char* const kOtherFieldsCycle = R"({"objects": [
  {"name": "Knot", "components": [
    {"type": "MoveLogic", "id": "move", "fields": {"_parallelLogic": "motion"}},
    {"type": "PlayerMotionLogic", "id": "motion", "fields": {"_afterAnimLogic": "base"}},
    {"type": "BaseLogic", "id": "base", "fields": {"_afterLogics": ["move"]}}
  ]}
]})";

// Every step of this circle waits (the animation, the pass of the move, the lion): a script
// that repeats, not one that never returns.
const char* const kWaitingCycle = R"({"objects": [
  {"name": "Loop", "components": [
    {"type": "AnimationLogic", "id": "anim", "fields": {"_animStateName": "Open", "_afterLogics": ["move"]}},
    {"type": "MoveLogic", "id": "move", "fields": {"_afterLogic": "lion"}},
    {"type": "LionLogic", "id": "lion", "fields": {"_animType": "Idle", "_afterAnimLogic": "anim"}}
  ]}
]})";

/// Forty logics in a row, each also going on with the one two ahead (so many run twice and
/// paths join), one listed twice, and an UpdateFlagLogic whose after-logics point back at the
/// head: that kind never runs them, so they close no circle.
std::string LongChain() {
  constexpr int kLength = 40;
  std::string components;
  for (int i = 0; i < kLength; ++i) {
    std::string after;
    if (i + 1 < kLength) after += "\"l" + std::to_string(i + 1) + "\"";
    if (i + 2 < kLength) after += ", \"l" + std::to_string(i + 2) + "\", \"l" + std::to_string(i + 2) + "\"";
    components += std::string(i ? ",\n" : "") + R"({"type": "BaseLogic", "id": "l)" + std::to_string(i) +
                  R"(", "fields": {"_afterLogics": [)" + after + "]}}";
  }
  components += R"(,
    {"type": "MoveLogic", "id": "tail", "fields": {"_parallelLogic": "l0", "_afterLogic": "flag"}},
    {"type": "UpdateFlagLogic", "id": "flag", "fields": {"OnFlag": 1, "_afterLogics": ["tail"]}})";
  return R"({"objects": [{"name": "Long", "components": [)" + components + "]}]}";
}

struct Case {
  const char* name;
  std::vector<FixtureFile> files;
  /// Texts each problem must hold, one list per expected problem.
  std::vector<std::vector<std::string>> problems;
  std::vector<std::vector<std::string>> warnings;
};

const Case kCases[] = {
    {"SelfCycle",
     {{"resources/Prefabs/Ring.json", kSelfCycle}},
     {{"resources/Prefabs/Ring.json:/objects/0/children/0/components/0: ",
       R"(Ring/A (BaseLogic "a") -[_afterLogics]-> Ring/A (BaseLogic "a"))", "never ends"}},
     {}},
    {"TwoLogicCycle",
     {{"resources/Prefabs/Pair.json", kTwoCycle}},
     {{"resources/Prefabs/Pair.json:/objects/0/children/0/components/0: ",
       "Pair/A (BaseLogic) -[_afterLogics]-> Pair/B (CollisionLogic) -[_afterLogics]-> Pair/A (BaseLogic)"}},
     {}},
    {"CycleInAScene",
     {{"scenes/Loop.json", kTwoCycle}},
     {{"scenes/Loop.json:/objects/0/children/0/components/0: ", "Pair/A (BaseLogic)", "Pair/B (CollisionLogic)"}},
     {}},
    {"CycleThroughParallelAndMotionLogics",
     {{"resources/Prefabs/Knot.json", kOtherFieldsCycle}},
     {{"resources/Prefabs/Knot.json:/objects/0/components/0: ",
       R"(Knot (MoveLogic "move") -[_parallelLogic]-> Knot (PlayerMotionLogic "motion") -[_afterAnimLogic]-> )"
       R"(Knot (BaseLogic "base") -[_afterLogics]-> Knot (MoveLogic "move"))"}},
     {}},
    {"WaitingCycleIsOnlyAWarning",
     {{"resources/Prefabs/Loop.json", kWaitingCycle}},
     {},
     {{"resources/Prefabs/Loop.json:/objects/0/components/0: ", "repeats",
       R"(Loop (AnimationLogic "anim") -[_afterLogics]-> Loop (MoveLogic "move") -[_afterLogic]-> )"
       R"(Loop (LionLogic "lion") -[_afterAnimLogic]-> Loop (AnimationLogic "anim"))"}}},
    {"LongChainWithoutACircle", {{"resources/Prefabs/Long.json", LongChain()}}, {}, {}},
    {"OneFileEachReportedOnce",
     {{"resources/Prefabs/Ring.json", kSelfCycle}, {"resources/Prefabs/Pair.json", kTwoCycle},
      {"resources/Prefabs/Long.json", LongChain()}},
     {{"resources/Prefabs/Pair.json:"}, {"resources/Prefabs/Ring.json:"}},
     {}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LogicCycleCheck : public ::testing::TestWithParam<Case> {};

void ExpectReported(const std::vector<std::string>& reported, const std::vector<std::vector<std::string>>& expected,
                    const char* what) {
  std::string listed;
  for (const std::string& line : reported) listed += "\n  " + line;
  ASSERT_EQ(reported.size(), expected.size()) << what << ":" << listed;
  for (size_t i = 0; i < expected.size(); ++i) {
    for (const std::string& text : expected[i]) {
      EXPECT_NE(reported[i].find(text), std::string::npos) << what << " " << i << " lacks: " << text << listed;
    }
  }
}

TEST_P(LogicCycleCheck, ReportsEachCircleNamingTheFileAndTheLogics) {
  const Case& c = GetParam();
  const FixtureContent content(c.files);
  platform::World world;
  content.Prepare(world);
  const app::ContentReport report = app::CheckAllContent(world);
  ExpectReported(report.problems, c.problems, "problems");
  ExpectReported(report.warnings, c.warnings, "warnings");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LogicCycleCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What the check warns of is what happens when the chain runs: the game cuts it with an
// error naming the logic and goes on.
TEST(LogicCycleAtRunTime, IsCutWithAnErrorAndTheWorldGoesOn) {
  const FixtureContent content({{"resources/Prefabs/Ring.json", kSelfCycle}, {"resources/Prefabs/Pair.json", kTwoCycle}});
  for (const char* name : {"Prefabs/Ring", "Prefabs/Pair"}) {
    SCOPED_TRACE(name);
    platform::World world;
    content.Prepare(world);
    world.GetLog().SetEcho(false);
    auto made = world.Service<platform::Resources>().Instantiate(name);
    ASSERT_TRUE(made) << made.Message();
    const auto logics = made.Value()->GetComponentsInChildren<game::BaseLogic>(true);
    ASSERT_FALSE(logics.empty());
    game::BaseLogic::Run(*logics.front());
    const auto errors = [&world] {
      std::vector<std::string> texts;
      for (const platform::LogEntry& entry : world.GetLog().Entries()) {
        if (entry.level == platform::LogLevel::Error) texts.push_back(entry.text);
      }
      return texts;
    };
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("nested too deeply"), std::string::npos) << errors()[0];
    world.StepFrames(2);
    EXPECT_EQ(errors().size(), 1u) << "nothing more went wrong";
  }
}

// The shipped stages chain many logics; none may come back round.
TEST(LogicCycleShipped, TheShippedContentHasNoCircle) {
  platform::World world;
  ASSERT_TRUE(app::PrepareWorld(world, HAKONIWA_CONTENT_DIR));
  const app::ContentReport report = app::CheckAllContent(world);
  std::string listed;
  for (const std::string& line : report.problems) listed += "\n  error: " + line;
  for (const std::string& line : report.warnings) listed += "\n  warning: " + line;
  EXPECT_TRUE(report.problems.empty() && report.warnings.empty()) << listed;
}

}  // namespace
