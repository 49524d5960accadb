#include "app/PlayScript.h"

#include <gtest/gtest.h>

#include "app/GameSetup.h"
#include "platform/core/World.h"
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
      {"expect": {"status": "CLEAR"}, "within": 5}
    ]})", "t.json");
  ASSERT_TRUE(script.Ok()) << script.Message();
  ASSERT_EQ(script->steps.size(), 11u);
  EXPECT_EQ(script->steps[0].label, "step 1 (start)");
  EXPECT_EQ(script->steps[2].dragSteps, 3);
  EXPECT_TRUE(script->steps[2].dragTo.point.has_value());
  EXPECT_TRUE(script->steps[5].tapButton);
  EXPECT_FALSE(script->steps[6].down);
  EXPECT_DOUBLE_EQ(script->steps[10].seconds, 5.0);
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
  for (const char* expected : {"bad.json:/steps/0/tap: expected an object path", "/steps/1: a step has one action",
                               "/steps/2/fly: unknown key", "/steps/3/key: unknown key 'Hyperspace'",
                               "/steps/4/expect: unknown expectation 'colour'", "/steps/5/within"}) {
    EXPECT_NE(m.find(expected), std::string::npos) << expected << "\n" << m;
  }
}

TEST(PlayScriptTest, AFailedExpectationNamesItsStep) {
  platform::World world;
  app::RegisterAll(world);
  world.CreateObject("Ingame").AddComponent<game::IngameManager>();
  auto script = ParsePlayScript(R"({"steps": [
      {"expect": {"status": "PLAY", "flags": 0}},
      {"label": "won", "expect": {"status": "CLEAR"}, "within": 0.1}]})", "s.json");
  ASSERT_TRUE(script.Ok()) << script.Message();
  auto result = app::RunPlayScript(world, *script);
  ASSERT_FALSE(result.Ok());
  EXPECT_NE(result.Message().find("step 2 (won) failed"), std::string::npos) << result.Message();
  EXPECT_NE(result.Message().find("status is PLAY"), std::string::npos) << result.Message();
  EXPECT_GE(world.GetTime().TimeSinceStart(), 0.1 - 1e-6);  // it waited for the change
}

TEST(PlayScriptTest, MissingTapTargetFailsTheStep) {
  platform::World world;
  auto script = ParsePlayScript(R"({"steps": [{"tap": "Nowhere/Button"}]})", "s.json");
  ASSERT_TRUE(script.Ok());
  auto result = app::RunPlayScript(world, *script);
  ASSERT_FALSE(result.Ok());
  EXPECT_NE(result.Message().find("no object at 'Nowhere/Button'"), std::string::npos);
}

}  // namespace
