// The play-script expectations about a character's body, and every play script of the content
// run end to end (the stages, the arena, the Playground courses a player steers).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameClock.h"
#include "app/GameSetup.h"
#include "app/PlayScript.h"
#include "platform/core/World.h"

namespace {

using app::ParsePlayScript;

// One 'expect' object and the complaint it should bring when the script is parsed; no world is
// involved.
struct ShapeCase {
  const char* expect;
  const char* problem;  // nullptr: well formed
};

// Well-formed and refused shapes side by side. A null axis in 'near' is accepted, but a missing
// one is not: [1, null, 3] passes and [1, 2] fails. Qualifiers such as 'layer', 'of', 'tolerance'
// and 'weight' are also tried beside the wrong partner or with a bad value.
const ShapeCase kShapes[] = {
    {R"({"position": "A", "near": [1, null, 3], "tolerance": 0.2})", nullptr},
    {R"({"position": "A", "above": 1, "below": 2})", nullptr},
    {R"({"ability": "CrawlAbility", "of": "Hero"})", nullptr},
    {R"({"ability": null})", nullptr},
    {R"({"state": "Base Layer.Crawl", "layer": "Base Layer"})", nullptr},
    {R"({"state": "Crawl", "layer": 1, "grounded": false, "health": {"atLeast": 1, "atMost": 60}})", nullptr},
    {R"({"position": "A"})", "'position' needs 'near' [x, y, z], 'above' or 'below'"},
    {R"({"position": "A", "near": [1, 2]})", "'near' needs [x, y, z]"},
    {R"({"position": "A", "near": [1, 2, 3], "tolerance": -1})", "'tolerance' needs a distance >= 0"},
    {R"({"position": "A", "above": "high"})", "'above' needs a height"},
    {R"({"near": [1, 2, 3]})", "'near' goes with 'position'"},
    {R"({"status": "PLAY", "layer": 0})", "'layer' goes with 'state'"},
    {R"({"position": "A", "above": 0, "of": "B"})", "'of' goes with 'ability', 'state', 'grounded', 'health'"},
    {R"({"ability": 3})", "'ability' needs a type name, or null for none"},
    {R"({"state": "Crawl", "layer": -1})", "'layer' needs a layer index >= 0 or a layer name"},
    {R"({"grounded": 1})", "'grounded' needs true or false"},
    {R"({"health": {"below": 3}})", "'health' bounds are 'atLeast' and 'atMost' numbers"},
    {R"({"health": "full"})", "'health' needs a number or"},
    {R"({"ikGoal": "LeftHand", "near": [null, 2.5, 6], "tolerance": 0.05, "weight": {"atLeast": 0.9}})", nullptr},
    {R"({"ikGoal": "RightFoot", "weight": 0, "of": "Hero"})", nullptr},
    {R"({"ikGoal": "Head", "near": [0, 0, 0]})", "'ikGoal' needs LeftHand, RightHand, LeftFoot or RightFoot"},
    {R"({"ikGoal": "LeftHand"})", "'ikGoal' needs 'near' [x, y, z] or 'weight'"},
    {R"({"ikGoal": "LeftHand", "position": "A", "near": [0, 0, 0]})", "'ikGoal' and 'position' each take their own 'near'"},
    {R"({"ikGoal": "LeftHand", "weight": {"over": 1}})", "'weight' needs a number or"},
    {R"({"ikGoal": "LeftHand", "near": [0, 0]})", "'near' needs [x, y, z]"},
    {R"({"position": "A", "above": 0, "weight": 1})", "'weight' goes with 'ikGoal'"},
};

class BodyExpectationShape : public ::testing::TestWithParam<ShapeCase> {};

// Bad shapes have to fail at parsing, before any step has run, so a mistake late in a long script
// shows at once.
TEST_P(BodyExpectationShape, IsCheckedWhenTheScriptIsRead) {
  const ShapeCase& c = GetParam();
  // The row is a complete JSON object, so only the step around it is added here.
  auto script = ParsePlayScript(std::string(R"({"steps": [{"expect": )") + c.expect + "}]}", "s.json");
  if (!c.problem) {
    EXPECT_TRUE(script) << script.Message();
    return;
  }
  ASSERT_FALSE(script) << c.expect;
  // The problem is glued to the pointer prefix, so it must open the complaint and not merely occur
  // somewhere in it.
  EXPECT_NE(script.Message().find(std::string("s.json:/steps/0/expect: ") + c.problem), std::string::npos)
      << script.Message();
}

INSTANTIATE_TEST_SUITE_P(Kinds, BodyExpectationShape, ::testing::ValuesIn(kShapes));

// Base of the tests that need a running game: a fresh world per test, with the real content and
// the frame clock in place.
class PlayFixture : public ::testing::Test {
 protected:
  PlayFixture() {
    auto prepared = app::PrepareWorld(*m_world, HAKONIWA_CONTENT_DIR);
    EXPECT_TRUE(prepared) << prepared.Message();
    m_world->Service<app::FrameClock>();
  }
  // Plays in the current scene; a test has to load one first. A parse error is handed on as a
  // failed result.
  platform::Result<void> Run(const std::string& text) {
    auto script = ParsePlayScript(text, "t.json");
    if (!script) return platform::MakeError(script.Message());
    return app::RunPlayScript(*m_world, *script);
  }
  std::unique_ptr<platform::World> m_world = std::make_unique<platform::World>();
};

// Each kind, failing, says what it found instead; `within` waits for it to come true.
struct FindingCase {
  const char* expect;
  // A fragment of the message, cut off where the exact number is not fixed by the test, as after
  // the x coordinate in the first row.
  const char* found;
};

// Every row is false for a character standing at the start of the Playground: at the origin,
// grounded, with health 100. A change to that starting state can break rows here.
const FindingCase kFindings[] = {
    {R"({"position": "Character", "near": [0, 0, 5]})", "Character is at (0.00, "},
    {R"({"position": "Character", "above": 1})", "Character is at"},
    {R"({"position": "Nobody", "below": 1})", "no object at 'Nobody'"},
    {R"({"ability": "CrawlAbility"})", "the active ability is FreeLocomotion"},
    {R"({"ability": null})", "the active ability is FreeLocomotion"},
    {R"({"state": "Crawl"})", "layer 0 plays Base Layer.Grounded"},
    {R"({"state": "Crawl", "layer": "Upper"})", "the animator has no layer \"Upper\""},
    {R"({"grounded": false})", "it is grounded"},
    {R"({"health": 50})", "health is 100.00"},
    {R"({"health": {"atMost": 99}})", "health is 100.00"},
    {R"({"grounded": true, "of": "Ground"})", "'Ground' has no character system"},
    {R"({"ikGoal": "LeftHand", "weight": {"atLeast": 0.5}})", "the LeftHand goal is at ("},
    {R"({"ikGoal": "RightFoot", "near": [0, -5, 0], "tolerance": 0.1})", "the RightFoot goal is at ("},
};

// PlayFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BodyExpectationFinding : public PlayFixture, public ::testing::WithParamInterface<FindingCase> {};

TEST_P(BodyExpectationFinding, NamesWhatItFound) {
  ASSERT_TRUE(m_world->LoadSceneNow("Playground"));
  // Checks the starting state first. When it holds, the failure provoked below comes from the
  // row's own expectation and not from a character that never got ready.
  ASSERT_TRUE(Run(R"({"steps": [{"expect": {"position": "Character", "near": [0, 0, 0], "tolerance": 0.05,
      "ability": "FreeLocomotion", "state": "Grounded", "grounded": true, "health": 100}, "within": 0.5}]})"));
  // 'within' sits beside 'expect' in the step, so the expectation is retried for 0.2 seconds and
  // its last finding is what gets reported.
  auto result = Run(std::string(R"({"steps": [{"expect": )") + GetParam().expect + R"(, "within": 0.2}]})");
  ASSERT_FALSE(result) << GetParam().expect;
  EXPECT_NE(result.Message().find(GetParam().found), std::string::npos) << result.Message();
}

INSTANTIATE_TEST_SUITE_P(Kinds, BodyExpectationFinding, ::testing::ValuesIn(kFindings));

// gtest calls this while registering the tests, before any of them runs, so a script added to the
// folder becomes a test without a change here.
std::vector<std::string> ContentPlays() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(HAKONIWA_CONTENT_DIR) + "/plays")) {
    if (entry.path().extension() == ".json") names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting keeps the order of the tests the same on every
  // machine.
  std::sort(names.begin(), names.end());
  return names;
}

class ContentPlay : public PlayFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(ContentPlay, Passes) {
  auto script = app::LoadPlayScript(std::string(HAKONIWA_CONTENT_DIR) + "/plays/" + GetParam());
  ASSERT_TRUE(script) << script.Message();
  // A script may leave its scene out; it then plays in "Main".
  ASSERT_TRUE(m_world->LoadSceneNow(script->scene.empty() ? "Main" : script->scene));
  auto result = app::RunPlayScript(*m_world, *script);
  EXPECT_TRUE(result) << result.Message();
}

INSTANTIATE_TEST_SUITE_P(Plays, ContentPlay, ::testing::ValuesIn(ContentPlays()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // Cuts off the 5 characters of ".json", which ContentPlays guarantees
                           // to be there.
                           std::string name = info.param.substr(0, info.param.size() - 5);
                           // Hyphens are not allowed in gtest names, so arena-match.json becomes
                           // arena_match. Two files that differ only in '-' and '_' would collide.
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
