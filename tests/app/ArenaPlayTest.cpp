// The play-script pieces the arena needs (the stick step, the text and setting expectations)
// and the arena's own scripts run end to end against the real content.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/CommandLine.h"
#include "app/FrameClock.h"
#include "app/GameSetup.h"
#include "app/PlayScript.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/settings/SettingsStore.h"

namespace {

using app::ParsePlayScript;

// Covers the shape rules for a stick step: exactly two numbers, each inside the stick's range,
// with -1 itself still accepted.
TEST(ArenaPlaySteps, StickNeedsTwoNumbersWithinTheStick) {
  auto good = ParsePlayScript(R"({"steps": [{"stick": [0.5, -1]}]})", "s.json");
  ASSERT_TRUE(good) << good.Message();
  EXPECT_EQ(good->steps[0].kind, app::PlayStep::Kind::Stick);
  EXPECT_FLOAT_EQ(good->steps[0].stick.y, -1.0f);
  // Three separate ways to be wrong: 2 lies outside the range, one number lacks its partner, and a
  // word is no pair at all.
  for (const char* bad : {R"({"steps": [{"stick": [2, 0]}]})", R"({"steps": [{"stick": [1]}]})",
                          R"({"steps": [{"stick": "left"}]})"}) {
    auto script = ParsePlayScript(bad, "s.json");
    ASSERT_FALSE(script) << bad;
    // The message must lead a script writer to the spot: file name, then the JSON pointer of the
    // value. Step 0 gives s.json:/steps/0/stick.
    EXPECT_NE(script.Message().find("s.json:/steps/0/stick"), std::string::npos) << script.Message();
  }
  // An expectation holding only 'equals' names nothing to compare with, so it is refused when read
  // instead of passing or failing at play time.
  auto lonely = ParsePlayScript(R"({"steps": [{"expect": {"equals": "x"}}]})", "s.json");
  ASSERT_FALSE(lonely);
  EXPECT_NE(lonely.Message().find("go with 'text' or 'setting'"), std::string::npos);
}

TEST(ArenaPlaySteps, TheClockOptionChoosesTheWallClock) {
  auto frames = app::ParseCommandLine({"--clock", "frames"});
  ASSERT_TRUE(frames);
  EXPECT_EQ(frames->clock, app::ClockMode::Frames);
  // Without the option the mode is Auto, a value of its own, so later code can tell "not chosen"
  // from an explicit choice.
  EXPECT_EQ(app::ParseCommandLine({})->clock, app::ClockMode::Auto);
  auto bad = app::ParseCommandLine({"--clock", "manual"});
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.Message().find("'system' or 'frames'"), std::string::npos);
}

// Advancing with the frames: 90 seconds of match are 5400 frames, whatever the machine does.
TEST(ArenaPlaySteps, TheFrameClockFollowsUnscaledFrameTime) {
  platform::World world;
  // The returned reference is not needed; asking for the service puts the frame clock in place,
  // which must happen before the start time is read.
  world.Service<app::FrameClock>();
  const auto start = world.GetClock().Now();
  // A scale of zero stops scaled time, so any advance measured below can come only from unscaled
  // frame time.
  world.GetTime().SetTimeScale(0.0f);
  world.StepFrames(60);
  // 60 frames of 1/60 s make 1 s; the small tolerance absorbs rounding in the summed frame times.
  EXPECT_NEAR(std::chrono::duration<double>(world.GetClock().Now() - start).count(), 1.0, 1e-4);
}

// Gives each test its own world prepared with the real content, and two ways to play a script in
// it: inline text or a file.
class ArenaPlayTest : public ::testing::Test {
 protected:
  ArenaPlayTest() {
    // EXPECT is used because gtest's fatal assertions cannot stand in a constructor. A failed
    // preparation is therefore recorded, but the test body still runs.
    auto prepared = app::PrepareWorld(*m_world, HAKONIWA_CONTENT_DIR);
    EXPECT_TRUE(prepared) << prepared.Message();
    m_world->Service<app::FrameClock>();
  }
  void TearDown() override { m_world.reset(); }
  // Loads no scene: the script plays in whatever the world holds now, so several calls in one test
  // continue from each other.
  platform::Result<void> Run(const char* text) {
    auto script = ParsePlayScript(text, "t.json");
    if (!script) return platform::MakeError(script.Message());
    return app::RunPlayScript(*m_world, *script);
  }
  // Unlike Run, loads the scene the script names before playing it. A script or scene that fails
  // to load is returned as the error, and no step runs.
  platform::Result<void> RunFile(const char* name) {
    auto script = app::LoadPlayScript(std::string(HAKONIWA_CONTENT_DIR) + "/plays/" + name);
    if (!script) return platform::MakeError(script.Message());
    if (auto loaded = m_world->LoadSceneNow(script->scene); !loaded) return loaded;
    return app::RunPlayScript(*m_world, *script);
  }
  std::unique_ptr<platform::World> m_world = std::make_unique<platform::World>();
};

TEST_F(ArenaPlayTest, TheStickHoldsTheMoveInputUntilChanged) {
  auto result = Run(R"({"steps": [{"stick": [1, -0.5]}, {"waitFrames": 5}]})");
  ASSERT_TRUE(result) << result.Message();
  // Read after the script has ended, five frames past the stick step: the input is held by the
  // service, not by the running script.
  auto& input = m_world->Service<platform::Input>();
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -0.5f);
  ASSERT_TRUE(Run(R"({"steps": [{"stick": [0, 0]}]})"));
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

TEST_F(ArenaPlayTest, SettingAndTextExpectationsSayWhatTheyFound) {
  auto& settings = m_world->Service<platform::SettingsStore>();
  settings.SetInt("bestScore", 12);
  settings.SetString("yourName", "はなこ");
  // Both bounds use the stored value itself, which shows that 'atLeast' includes its limit: 12
  // passes for 12, and 13 fails below.
  EXPECT_TRUE(Run(R"({"steps": [{"expect": {"setting": "bestScore", "atLeast": 12, "equals": 12}},
                                {"expect": {"setting": "yourName", "equals": "はなこ"}}]})"));
  auto low = Run(R"({"steps": [{"expect": {"setting": "bestScore", "atLeast": 13}}]})");
  ASSERT_FALSE(low);
  EXPECT_NE(low.Message().find("setting 'bestScore' is 12"), std::string::npos) << low.Message();
  // A key that was never stored is reported as such, not read as zero and then compared.
  auto absent = Run(R"({"steps": [{"expect": {"setting": "nothing", "atLeast": 1}}]})");
  ASSERT_FALSE(absent);
  EXPECT_NE(absent.Message().find("is not stored"), std::string::npos);

  // The scene is loaded after the settings are written, so the start screen has both values to
  // show.
  ASSERT_TRUE(m_world->LoadSceneNow("main"));
  EXPECT_TRUE(Run(R"({"steps": [{"expect": {"text": "Start/Canvas/BestScore/Value", "setting": "bestScore"}, "within": 1},
                                {"expect": {"text": "Start/Canvas/NameField", "equals": "はなこ"}}]})"));
  // The number 13 is compared with the label's text, so the message quotes both sides as strings.
  auto wrong = Run(R"({"steps": [{"expect": {"text": "Start/Canvas/BestScore/Value", "equals": 13}}]})");
  ASSERT_FALSE(wrong);
  EXPECT_NE(wrong.Message().find("shows \"12\", not \"13\""), std::string::npos) << wrong.Message();
}

// A full match as a player would play it: name, start, steer, the end, back to the start.
TEST_F(ArenaPlayTest, TheArenaMatchScriptPassesAndASecondWeakerMatchKeepsTheBest) {
  auto first = RunFile("arena-match.json");
  ASSERT_TRUE(first) << first.Message();
  auto& settings = m_world->Service<platform::SettingsStore>();
  // Taken between the two matches, as the reference the second one must leave unchanged.
  const int best = settings.GetInt("bestScore");
  EXPECT_GT(best, 0);
  EXPECT_EQ(settings.GetString("yourName"), "はなこ");

  // A second match in which the player does not move: it scores less, the best stays.
  auto second = Run(R"({"steps": [
      {"tap": "Start/Canvas/StartButton"},
      {"expect": {"exists": "Arena/Player"}, "within": 1},
      {"expect": {"visible": "Arena/Canvas/GameOver"}, "within": 95},
      {"tap": "Arena/Canvas/GameOver/MainButton"},
      {"expect": {"text": "Start/Canvas/BestScore/Value", "setting": "bestScore"}, "within": 1}]})");
  // This script starts from the start screen where the first one ended. Its 95 seconds for the
  // game-over panel leave 5 beyond the 90-second match.
  ASSERT_TRUE(second) << second.Message();
  EXPECT_EQ(settings.GetInt("bestScore"), best);
}

}  // namespace
