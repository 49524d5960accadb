/*
 * Checks play scripts in two stages: ParsePlayScript turns JSON text into steps or a message
 * listing what is wrong, and RunPlayScript carries the steps out in a world and reports the step
 * that failed. The parser tests need no world. The run tests build a small one by hand, parse a
 * script that must be accepted, and then look at the result's message, the log or the clock.
 * Problems of form belong to the first stage; whether a target exists or a touch is held is known
 * only in the second.
 */
#include "app/PlayScript.h"

#include <gtest/gtest.h>

#include "app/GameSetup.h"
#include "platform/attribution/AttributionService.h"
#include "platform/core/Behaviour.h"
#include "platform/graphics/TextMesh.h"
#include "platform/core/World.h"
#include "platform/settings/SettingsStore.h"
#include "stage/IngameManager.h"

using app::ParsePlayScript;

namespace {

TEST(PlayScriptTest, ParsesEveryKindOfStep) {
  auto script = ParsePlayScript(R"({
    "scene": "Main",
    "steps": [
      {"label": "start", "tap": "Main/Canvas/Start"},
      {"tap": [10, 20]},
      {"drag": {"from": "A/B", "to": [1, 2], "steps": 3}},
      {"wait": 0.5}, {"waitFrames": 2},
      {"button": "Jump"}, {"button": "Crawl", "down": false}, {"key": "Space"},
      {"type": "はなこ"}, {"submit": true},
      {"expect": {"status": "CLEAR"}, "within": 5},
      {"touch": "HUD/Stick"}, {"touch": [160, 295]}, {"touch": false}
    ]})", "t.json");
  ASSERT_TRUE(script.Ok()) << script.Message();
  ASSERT_EQ(script->steps.size(), 14u);
  // Labels count from 1, while the JSON pointers in messages count from 0: this is steps[0].
  EXPECT_EQ(script->steps[0].label, "step 1 (start)");
  EXPECT_EQ(script->steps[2].dragSteps, 3);
  EXPECT_TRUE(script->steps[2].dragTo.point.has_value());
  // A button without "down" is a tap; "down": false, as in the next step, only releases it.
  EXPECT_TRUE(script->steps[5].tapButton);
  EXPECT_FALSE(script->steps[6].down);
  // For an expectation, seconds holds its "within" limit.
  EXPECT_DOUBLE_EQ(script->steps[10].seconds, 5.0);
  EXPECT_EQ(script->steps[11].target.path, "HUD/Stick");
  EXPECT_TRUE(script->steps[12].down && script->steps[12].target.point.has_value());
  EXPECT_FALSE(script->steps[13].down) << "false lifts the touch";
}

TEST(PlayScriptTest, EveryProblemIsNamedWithItsPointer) {
  auto script = ParsePlayScript(R"({
    "steps": [
      {"tap": 3},
      {"wait": 1, "tap": "A"},
      {"fly": true},
      {"key": "Hyperspace"},
      {"expect": {"colour": "red"}},
      {"wait": 1, "within": 2}
    ]})", "bad.json");
  ASSERT_FALSE(script.Ok());
  const std::string& m = script.Message();
  // The fragments come from six different steps and must all be in one message, so parsing may not
  // stop at the first problem. The last step is refused because "within" goes with an expectation,
  // not with a wait.
  for (const char* expected : {"bad.json:/steps/0/tap: expected an object path", "/steps/1: a step has one action",
                               "/steps/2/fly: unknown key", "/steps/3/key: unknown key 'Hyperspace'",
                               "/steps/4/expect: unknown expectation 'colour'", "/steps/5/within"}) {
    EXPECT_NE(m.find(expected), std::string::npos) << expected << "\n" << m;
  }
}

// Numbers that would run until the program is killed, or wrap round to a tiny value, and
// names that would silently press nothing: refused with the step's pointer and label.
struct RefusedStep {
  const char* name;
  // Raw JSON of one step, placed second in the script by the test below.
  const char* step;
  // Must follow the file name and its colon directly, so it starts with the pointer.
  const char* message;
};
// 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits, a value each of these fields
// accepts. The range must therefore be checked before the number is narrowed. The UnknownButton
// text stops after "Jump, " so that the list of known buttons can grow.
constexpr RefusedStep kRefusedSteps[] = {
    {"EndlessWait", R"({"label": "nap", "wait": 1e300})", "/steps/1/wait: expected seconds 0..3600, got 1e+300; in step 2 (nap)"},
    {"EndlessWithin", R"({"label": "hope", "expect": {"status": "CLEAR"}, "within": 1e300})",
     "/steps/1/within: expected seconds 0..3600, got 1e+300; in step 2 (hope)"},
    {"WrappingFrames", R"({"waitFrames": 4294967297})",
     "/steps/1/waitFrames: expected a number of frames 0..216000, got 4294967297; in step 2"},
    {"WrappingDragSteps", R"({"drag": {"from": [0, 0], "to": [1, 1], "steps": 4294967297}})",
     "/steps/1/drag/steps: expected a number of steps 1..10000, got 4294967297; in step 2"},
    {"WrappingFlag", R"({"expect": {"flags": 4294967297}})",
     "/steps/1/expect: 'flags': expected a whole number -2147483648..2147483647, got 4294967297; in step 2"},
    {"UnknownButton", R"({"label": "hop", "button": "Jmup"})", "/steps/1/button: unknown button 'Jmup' (known: Jump, "},
    {"TouchTrue", R"({"touch": true})", "/steps/1/touch: expected an object path (\"Main/Canvas/Start\") or a screen point"},
};

class PlayScriptRefusedStep : public ::testing::TestWithParam<RefusedStep> {};

TEST_P(PlayScriptRefusedStep, NamesPointerAndLabel) {
  // The wait in front makes the tested step index 1, hence /steps/1 in the pointer and "step 2" in
  // the label. A mix-up of the two counts would show.
  auto script = ParsePlayScript(std::string(R"({"steps": [{"wait": 1}, )") + GetParam().step + "]}", "s.json");
  ASSERT_FALSE(script.Ok());
  EXPECT_NE(script.Message().find(std::string("s.json:") + GetParam().message), std::string::npos) << script.Message();
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayScriptRefusedStep, ::testing::ValuesIn(kRefusedSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// The attribution key is a setting; a failed expectation on it never prints it.
TEST(PlayScriptTest, AFailedExpectationNeverPrintsTheAttributionKey) {
  const std::string kKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  platform::World world;
  app::RegisterAll(world);
  world.Service<platform::SettingsStore>().SetString(platform::AttributionService::kSettingsKey, kKey);
  // The key is put on screen as well, since a failed text expectation could print it from there
  // without reading the setting.
  world.CreateObject("Shown").AddComponent<platform::TextMesh>().SetText(kKey);
  for (const char* expect : {R"({"setting": "attributionApiKey", "equals": "ZZZZ"})",
                             R"({"setting": "attributionApiKey", "atLeast": 3})",
                             R"({"text": "Shown", "setting": "attributionApiKey"})"}) {
    SCOPED_TRACE(expect);
    auto script = ParsePlayScript(std::string(R"({"steps": [{"expect": )") + expect + "}]}", "s.json");
    ASSERT_TRUE(script.Ok()) << script.Message();
    // Only the third row holds "text". It compares the shown text with the setting, which are
    // equal at first and would pass, so the added "!" makes it fail. The text still contains the
    // whole key, and the message must leave that out too.
    if (std::string(expect).find("text") != std::string::npos) {
      world.Find("Shown")->GetComponent<platform::TextMesh>()->SetText(kKey + "!");
    }
    auto result = app::RunPlayScript(world, *script);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Message().find(kKey), std::string::npos) << result.Message();
    // The message has to say that the value was withheld, not just omit it.
    EXPECT_NE(result.Message().find("not shown"), std::string::npos) << result.Message();
  }
}

// Rings once on its first frame, then fills the log with more lines than it keeps.
class Chatter final : public platform::Behaviour {
 public:
  void Update() override {
    if (!m_rang) GetWorld().GetLog().Info("the bell rang");
    m_rang = true;
    // A full log's worth of lines, so the bell's line is already pushed out when the first frame
    // ends.
    for (size_t i = 0; i < platform::Log::kMaxEntries; ++i) GetWorld().GetLog().Info("tick");
  }

 private:
  bool m_rang = false;
};

// The log keeps only its latest lines; a line the script looks for still counts after many more.
TEST(PlayScriptTest, ALogExpectationSeesALineLongSinceDropped) {
  platform::World world;
  world.CreateObject("Bell").AddComponent<Chatter>();
  auto script = ParsePlayScript(R"({"steps": [{"waitFrames": 3}, {"expect": {"log": "bell rang"}}]})", "s.json");
  ASSERT_TRUE(script.Ok()) << script.Message();
  EXPECT_TRUE(app::RunPlayScript(world, *script).Ok());
  EXPECT_EQ(world.GetLog().Entries().size(), platform::Log::kMaxEntries);
  // Count goes on past the lines the log keeps: three frames of kMaxEntries ticks plus the one
  // bell. The expectation adds no frame, as its line counts at once.
  EXPECT_EQ(world.GetLog().Count(platform::LogLevel::Info), 3 * platform::Log::kMaxEntries + 1);
}

TEST(PlayScriptTest, AFailedExpectationNamesItsStep) {
  platform::World world;
  app::RegisterAll(world);
  world.CreateObject("Ingame").AddComponent<game::IngameManager>();
  // The first step must pass on a newly made IngameManager, so that the failure can only come from
  // the second. Nothing here ever changes the status to CLEAR.
  auto script = ParsePlayScript(R"({"steps": [
      {"expect": {"status": "PLAY", "flags": 0}},
      {"label": "won", "expect": {"status": "CLEAR"}, "within": 0.1}]})", "s.json");
  ASSERT_TRUE(script.Ok()) << script.Message();
  auto result = app::RunPlayScript(world, *script);
  ASSERT_FALSE(result.Ok());
  EXPECT_NE(result.Message().find("step 2 (won) failed"), std::string::npos) << result.Message();
  EXPECT_NE(result.Message().find("status is PLAY"), std::string::npos) << result.Message();
  // The small allowance absorbs rounding in the summed frame times.
  EXPECT_GE(world.GetTime().TimeSinceStart(), 0.1 - 1e-6);  // it waited for the change
}

TEST(PlayScriptTest, LiftingATouchNeverPutDownFailsTheStep) {
  platform::World world;
  // Lifting a touch is a valid step to the parser; that none is held comes out only when the step
  // runs, after the wait has passed.
  auto script = ParsePlayScript(R"({"steps": [{"wait": 0.1}, {"label": "off", "touch": false}]})", "s.json");
  ASSERT_TRUE(script.Ok()) << script.Message();
  auto result = app::RunPlayScript(world, *script);
  ASSERT_FALSE(result.Ok());
  EXPECT_NE(result.Message().find("step 2 (off) failed: no touch is held to lift"), std::string::npos) << result.Message();
}

TEST(PlayScriptTest, MissingTapTargetFailsTheStep) {
  platform::World world;
  auto script = ParsePlayScript(R"({"steps": [{"tap": "Nowhere/Button"}]})", "s.json");
  // The path is not looked up while parsing, so a script may name objects that do not exist yet.
  ASSERT_TRUE(script.Ok());
  auto result = app::RunPlayScript(world, *script);
  ASSERT_FALSE(result.Ok());
  EXPECT_NE(result.Message().find("no object at 'Nowhere/Button'"), std::string::npos);
}

}  // namespace
