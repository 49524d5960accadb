// The "opacity" expectation of play scripts and the stage script that uses it: a slot dimmed by
// a drag keeps its dimming while it holds that item, and a new item in it shows at full opacity.

#include <gtest/gtest.h>

#include <memory>

#include "app/GameSetup.h"
#include "app/PlayScript.h"
#include "platform/core/World.h"

namespace {

// The well-formed script is parsed first, which shows that the failures below come from the one
// thing changed in each of them: no alpha, no opacity, a number as the path, or a word as the
// alpha.
TEST(SlotOpacityPlaySteps, OpacityNeedsAPathAndAnAlpha) {
  auto good = app::ParsePlayScript(R"({"steps": [{"expect": {"opacity": "A/B", "alpha": 0.6}}]})", "s.json");
  ASSERT_TRUE(good) << good.Message();
  for (const char* bad : {R"({"steps": [{"expect": {"opacity": "A/B"}}]})", R"({"steps": [{"expect": {"alpha": 1}}]})",
                          R"({"steps": [{"expect": {"opacity": 3, "alpha": 1}}]})",
                          R"({"steps": [{"expect": {"opacity": "A/B", "alpha": "full"}}]})"}) {
    auto script = app::ParsePlayScript(bad, "s.json");
    ASSERT_FALSE(script) << bad;
    // The message must give the file name passed to the parser and the JSON path of the faulty
    // expectation, so a script writer can find the step.
    EXPECT_NE(script.Message().find("s.json:/steps/0/expect"), std::string::npos) << script.Message();
  }
}

class SlotOpacityPlayTest : public ::testing::Test {
 protected:
  // ASSERT macros return from the function and cannot be used in a constructor, so a failed
  // preparation is recorded here and the test body still runs.
  SlotOpacityPlayTest() {
    auto prepared = app::PrepareWorld(*m_world, HAKONIWA_CONTENT_DIR);
    EXPECT_TRUE(prepared) << prepared.Message();
  }
  std::unique_ptr<platform::World> m_world = std::make_unique<platform::World>();
};

TEST_F(SlotOpacityPlayTest, TheSlotDimmingScriptPasses) {
  auto script = app::LoadPlayScript(std::string(HAKONIWA_CONTENT_DIR) + "/plays/slot-dimming.json");
  ASSERT_TRUE(script) << script.Message();
  // The script names its own scene, so it has to be parsed before the scene can be loaded.
  ASSERT_TRUE(m_world->LoadSceneNow(script->scene));
  auto result = app::RunPlayScript(*m_world, *script);
  EXPECT_TRUE(result) << result.Message();
}

TEST_F(SlotOpacityPlayTest, AWrongOpacitySaysWhatIsDrawn) {
  ASSERT_TRUE(m_world->LoadSceneNow("Main"));
  // An alpha of 0.5 is valid to the parser, so the failure comes from running the step against a
  // title drawn at 1.
  auto script = app::ParsePlayScript(R"({"steps": [{"expect": {"opacity": "Main/Canvas/Title", "alpha": 0.5}}]})",
                                     "s.json");
  ASSERT_TRUE(script);
  auto result = app::RunPlayScript(*m_world, *script);
  ASSERT_FALSE(result);
  EXPECT_NE(result.Message().find("'Main/Canvas/Title' is drawn at opacity 1"), std::string::npos) << result.Message();
}

}  // namespace
