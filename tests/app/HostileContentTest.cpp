// Content written to break the game: what --validate says of it, and that a run of it ends
// in an error line instead of a crash or a hang.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ContentChecks.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "stage/BaseLogic.h"
#include "tests/app/FixtureContent.h"

namespace {

/// A scene of one falling body whose mesh collider has no mesh.
const char* const kBodyWithoutMesh = R"({"objects": [
  {"name": "Crate", "transform": {"position": [0, 2, 0]},
   "components": [{"type": "Rigidbody"}, {"type": "MeshCollider", "fields": {"convex": true}}]},
  {"name": "Floor", "components": [{"type": "BoxCollider", "fields": {"size": [10, 1, 10]}}]}
]})";

/// A template whose spawner creates the template itself.
const char* const kSelfSpawner = R"({"objects": [
  {"name": "Egg", "components": [{"type": "CharacterSpawner", "fields": {"m_Template": "Prefabs/Egg"}}]}
]})";

/// Two templates that spawn each other.
const char* const kSpawnsB = R"({"objects": [
  {"name": "A", "components": [{"type": "CharacterSpawner", "fields": {"m_Template": "Prefabs/B"}}]}
]})";
// Stored as Prefabs/B, as kSpawnsB is stored as Prefabs/A: the constants are named after the
// template they spawn. The spawner sits on a child here, so the circle is found only by looking
// below the root object.
const char* const kSpawnsA = R"({"objects": [
  {"name": "B", "children": [
    {"name": "Inner", "components": [{"type": "CharacterSpawner", "fields": {"m_Template": "Prefabs/A"}}]}
  ]}
]})";

/// Logics l0..l(depth-1), each listing the next one twice: the chain doubles at every step,
/// 2^depth runs of the last logic in all, though it never comes back round.
std::string DoublingChain(int depth) {
  // Uncut, a depth of 3 runs l0 once, l1 twice and l2 four times, 7 runs in all; the depth of 20
  // used below would come to 1048575.
  std::string components;
  for (int i = 0; i < depth; ++i) {
    // Left empty for the last logic, which then gets an empty list and ends the chain.
    const std::string next = i + 1 < depth ? "\"l" + std::to_string(i + 1) + "\"" : "";
    // With depth 2 the first pass writes a BaseLogic "l0" whose _afterLogics are ["l1", "l1"], the
    // second an "l1" with [].
    components += std::string(i ? ", " : "") + R"({"type": "BaseLogic", "id": "l)" + std::to_string(i) +
                  R"(", "fields": {"_afterLogics": [)" + next + (next.empty() ? "" : ", " + next) + "]}}";
  }
  return R"({"objects": [{"name": "Fan", "components": [)" + components + "]}]}";
}

struct ValidateCase {
  const char* name;
  std::vector<FixtureFile> files;
  const char* problem;  // a text the one problem holds
};

// The brackets of the first row are balanced, so depth is the only thing wrong with them. In the
// last row two files form one circle, yet one problem is expected: it is placed at the spawner in
// B.json that closes the circle, and its path starts from A.
const ValidateCase kValidateCases[] = {
    {"BracketsNestedBeyondTheLimit",
     {{"scenes/Deep.json", "{\"objects\": " + std::string(14000, '[') + std::string(14000, ']') + "}"}},
     "scenes/Deep.json: malformed JSON: lists and objects nest deeper than"},
    {"BodyWithAMeshlessMeshCollider", {{"scenes/Crate.json", kBodyWithoutMesh}},
     "scenes/Crate.json:/objects/0/components/1: a MeshCollider of a Rigidbody needs a \"mesh\" or \"vertices\""},
    {"TemplateThatSpawnsItself", {{"resources/Prefabs/Egg.json", kSelfSpawner}},
     "resources/Prefabs/Egg.json:/objects/0/components/0: the CharacterSpawner spawns the template it is in: "
     "\"Prefabs/Egg\" -> \"Prefabs/Egg\""},
    {"TemplatesThatSpawnEachOther", {{"resources/Prefabs/A.json", kSpawnsB}, {"resources/Prefabs/B.json", kSpawnsA}},
     "resources/Prefabs/B.json:/objects/0/children/0/components/0: the CharacterSpawner spawns the template it is in: "
     "\"Prefabs/A\" -> \"Prefabs/B\" -> \"Prefabs/A\""},
};

class HostileContentCheck : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(HostileContentCheck, IsOneProblem) {
  // Declared before the world, so the folder is deleted only after the world that reads it is
  // gone.
  const FixtureContent content(GetParam().files);
  platform::World world;
  content.Prepare(world);
  const app::ContentReport report = app::CheckAllContent(world);
  std::string listed;
  for (const std::string& line : report.problems) listed += "\n  " + line;
  // Exactly one: a second line for the same fault fails too. It also guards the problems[0] below,
  // and the joined list shows what was reported instead.
  ASSERT_EQ(report.problems.size(), 1u) << listed;
  EXPECT_NE(report.problems[0].find(GetParam().problem), std::string::npos) << listed;
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, HostileContentCheck, ::testing::ValuesIn(kValidateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads the log without clearing it, so a later call returns the earlier errors again and the
// tests below compare running totals.
std::vector<std::string> Errors(platform::World& world) {
  std::vector<std::string> texts;
  for (const platform::LogEntry& entry : world.GetLog().Entries()) {
    if (entry.level == platform::LogLevel::Error) texts.push_back(entry.text);
  }
  return texts;
}

TEST(HostileContentRun, ABodyWithAMeshlessMeshColliderStepsAsAPoint) {
  const FixtureContent content(std::vector<FixtureFile>{{"scenes/Crate.json", kBodyWithoutMesh}});
  platform::World world;
  content.Prepare(world);
  world.Service<platform::Resources>().InstallSceneLoader();
  ASSERT_TRUE(world.LoadSceneNow("Crate"));
  world.StepFrames(30);
  const platform::GameObject* crate = world.Find("Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_LT(crate->GetTransform().Position().y, 2.0f);  // it fell, and nothing broke
  // The content that CheckAllContent reports as a problem above runs without an error line.
  EXPECT_TRUE(Errors(world).empty());
}

TEST(HostileContentRun, ASpawnerThatWouldCreateItsOwnTemplateAgainIsRefused) {
  const FixtureContent content({{"resources/Prefabs/Egg.json", kSelfSpawner},
                                {"resources/Prefabs/A.json", kSpawnsB},
                                {"resources/Prefabs/B.json", kSpawnsA}});
  // Prefabs/A makes B, whose child would make A again, so the refusal there comes one template
  // later than for Egg. Each name gets a world of its own, so that the error count starts at zero.
  for (const char* name : {"Prefabs/Egg", "Prefabs/A"}) {
    SCOPED_TRACE(name);
    platform::World world;
    content.Prepare(world);
    auto made = world.Service<platform::Resources>().Instantiate(name);
    // Refusing the inner spawn does not fail the outer Instantiate. The refusal shows only in the
    // log, and is there before any frame has run.
    ASSERT_TRUE(made) << made.Message();
    const std::vector<std::string> errors = Errors(world);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("inside itself"), std::string::npos) << errors[0];
    // Frames that follow must not try the spawn again and log a second error.
    world.StepFrames(2);
    EXPECT_EQ(Errors(world).size(), 1u);
  }
}

TEST(HostileContentRun, AChainThatDoublesAtEveryStepIsCutAfterItsBudget) {
  const FixtureContent content(std::vector<FixtureFile>{{"resources/Prefabs/Fan.json", DoublingChain(20)}});
  platform::World world;
  content.Prepare(world);
  auto made = world.Service<platform::Resources>().Instantiate("Prefabs/Fan");
  ASSERT_TRUE(made) << made.Message();
  game::BaseLogic::Run(*made.Value()->GetComponent<game::BaseLogic>());
  const std::vector<std::string> errors = Errors(world);
  // One error for the whole cut, not one for each branch still waiting to run. Twenty levels are
  // also few enough that the limit on nesting depth, which LogicCycleCheckTest covers, does not
  // report first.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("ran 4096 steps at once"), std::string::npos) << errors[0];
  // The next chain starts with a fresh budget.
  game::BaseLogic::Run(*made.Value()->GetComponent<game::BaseLogic>());
  // Two is the first run's error plus one more. A budget that stayed used up or was never counted
  // again would show here.
  EXPECT_EQ(Errors(world).size(), 2u);
}

}  // namespace
