// The stage solver on the shipped stages (each can be cleared, the clearing script it prints
// passes when played, each game over is found) and on stages changed so that they cannot.

#include "app/StageSolver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "app/FrameClock.h"
#include "app/GameSetup.h"
#include "app/PlayScript.h"
#include "app/StageTools.h"
#include "platform/core/World.h"

namespace {

namespace fs = std::filesystem;

/// A copy of the shipped content with one stage template edited, removed at the end.
class EditedContent {
 public:
  // Copies the whole content folder, then replaces the first occurrence of the given text in one
  // stage template. If the text is not found, the file is written back unchanged and Edited() is
  // false. Tests that rely on the edit alone should assert Edited() first, or they would be
  // solving the shipped stage.
  EditedContent(int stage, const std::string& from, const std::string& to) {
    // The random suffix keeps test processes that run at the same time out of one another's
    // folders.
    m_root = fs::temp_directory_path() / ("hakoniwa-solver-" + std::to_string(std::random_device{}()));
    fs::copy(HAKONIWA_CONTENT_DIR, m_root, fs::copy_options::recursive);
    const fs::path file = m_root / "resources/Prefabs/Stage" / ("Stage" + std::to_string(stage) + ".json");
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::string json = text.str();
    const size_t at = json.find(from);
    m_edited = at != std::string::npos;
    if (m_edited) json.replace(at, from.size(), to);
    // The temporary stream closes at the end of this statement, so the text is on file before a
    // solver opens the template.
    std::ofstream(file, std::ios::trunc) << json;
  }
  ~EditedContent() {
    // With an error code remove_all reports failure instead of throwing, and an exception leaving
    // a destructor would end the test program.
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }
  // A copy would share the folder, and the first of the two to be destroyed would remove it under
  // the other.
  EditedContent(const EditedContent&) = delete;
  EditedContent& operator=(const EditedContent&) = delete;

  const fs::path& Root() const { return m_root; }
  bool Edited() const { return m_edited; }

 private:
  fs::path m_root;
  bool m_edited = false;
};

/// Play a script as `hakoniwa --play` does, on a World of its own.
platform::Result<void> Play(const nlohmann::json& script) {
  // The script is turned into text and parsed again, so it passes the same checks as a script read
  // from a file.
  auto parsed = app::ParsePlayScript(script.dump(), "solved.json");
  if (!parsed) return platform::MakeError(parsed.Message());
  platform::World world;
  if (auto prepared = app::PrepareWorld(world, HAKONIWA_CONTENT_DIR); !prepared) return prepared;
  world.Service<app::FrameClock>();
  if (auto loaded = world.LoadSceneNow(parsed->scene); !loaded) return loaded;
  return app::RunPlayScript(world, *parsed);
}

struct ShippedStage {
  int stage;
  const char* gameOver;  // the label of its game-over record
};

class ShippedStageTest : public ::testing::TestWithParam<ShippedStage> {};

// Solves the stage, then plays the resulting script on a separate World, so the clear is confirmed
// without relying on the solver's own state.
TEST_P(ShippedStageTest, CanBeClearedByThePrintedScriptAndLost) {
  const ShippedStage& c = GetParam();
  auto report = app::SolveStage(HAKONIWA_CONTENT_DIR, c.stage);
  ASSERT_TRUE(report.Ok()) << report.Message();
  ASSERT_TRUE(report->cleared) << app::DescribeReport(*report);
  EXPECT_TRUE(report->complete) << report->limitMessage;
  // A path of n actions passes through n + 1 states counting its start, so the states must
  // outnumber the actions of the clear.
  EXPECT_GT(report->states, report->clearActions.size());

  EXPECT_EQ(report->scriptProblem, "");
  auto played = Play(report->clearScript);
  EXPECT_TRUE(played.Ok()) << played.Message() << "\n" << report->clearScript.dump(1);

  // This has to be fatal, since front() on an empty list is undefined.
  ASSERT_FALSE(report->gameOvers.empty());
  EXPECT_EQ(report->gameOvers.front().label, c.gameOver);
  EXPECT_FALSE(report->gameOvers.front().actions.empty());
}

const ShippedStage kShipped[] = {
    {1, "花瓶が割れてゲームオーバー"},
    {2, "ライオンに襲われてゲームオーバー"},
    {3, "ヒューズが飛んで真っ暗、ゲームオーバー"},
};
INSTANTIATE_TEST_SUITE_P(Stages, ShippedStageTest, ::testing::ValuesIn(kShipped));

// A finished search without a clear shows that the stage cannot be cleared. That is why complete
// must be true while cleared is false, and why there is no script to print.
TEST(StageSolverTest, AStageWhoseClearNeverComesIsReportedAsSuch) {
  // The clearing record of stage 1 ends in PLAY: the box opens and nothing more happens.
  EditedContent content(1, R"("EachFlag": 5, "State": "CLEAR")", R"("EachFlag": 5, "State": "PLAY")");
  ASSERT_TRUE(content.Edited());
  auto report = app::SolveStage(content.Root(), 1);
  ASSERT_TRUE(report.Ok()) << report.Message();
  EXPECT_FALSE(report->cleared);
  EXPECT_TRUE(report->complete);
  EXPECT_TRUE(report->clearScript.is_null());
  ASSERT_EQ(report->gameOvers.size(), 1u);  // it can still be lost
  EXPECT_NE(app::DescribeReport(*report).find("cannot be cleared"), std::string::npos);
}

TEST(StageSolverTest, ValidateWithSolveReportsAStageWithoutAClearAtItsEventTable) {
  EditedContent content(1, R"("EachFlag": 5, "State": "CLEAR")", R"("EachFlag": 5, "State": "PLAY")");
  app::Options options;
  options.contentDir = content.Root().string();
  options.solveStage = app::kAllStages;
  app::ContentReport report;
  app::CheckStagesClear(options, report);
  // All stages are solved, but the edited one alone may be reported.
  ASSERT_EQ(report.problems.size(), 1u);  // stages 2 and 3 are as shipped
  // rfind with start position 0 matches at the beginning or not at all, so this checks the prefix
  // and leaves the rest of the message free.
  EXPECT_EQ(report.problems[0].rfind("resources/Prefabs/Stage/Stage1.json:/objects/0/components/2/fields/FlagInfos: "
                                     "no sequence of taps, drops and waits clears this stage",
                                     0),
            0u)
      << report.problems[0];
  EXPECT_NE(report.problems[0].find("give a record State CLEAR"), std::string::npos);
}

TEST(StageSolverTest, ALimitStopsTheSearchAndSaysWhichOne) {
  app::SolveLimits limits;
  // Three states are too few to reach a clear of stage 1. Both complete and cleared are then
  // false, which means undecided, and the report must not call the stage unclearable.
  limits.maxStates = 3;
  auto report = app::SolveStage(HAKONIWA_CONTENT_DIR, 1, limits);
  ASSERT_TRUE(report.Ok()) << report.Message();
  EXPECT_FALSE(report->complete);
  EXPECT_FALSE(report->cleared);
  EXPECT_NE(report->limitMessage.find("--max-states"), std::string::npos);
  EXPECT_NE(app::DescribeReport(*report).find("may still be clearable"), std::string::npos);
}

// The two strategies must agree on the states found and on the script. They may differ in the work
// done, and replaying has to play more actions than forking.
TEST(StageSolverTest, ForkedAndReplayedSearchesAgree) {
  if (!app::CanFork()) GTEST_SKIP() << "no fork here";
  auto forked = app::SolveStage(HAKONIWA_CONTENT_DIR, 2, {}, app::SolveStrategy::Fork);
  auto replayed = app::SolveStage(HAKONIWA_CONTENT_DIR, 2, {}, app::SolveStrategy::Replay);
  ASSERT_TRUE(forked.Ok() && replayed.Ok());
  EXPECT_EQ(forked->states, replayed->states);
  EXPECT_EQ(forked->clearScript, replayed->clearScript);
  EXPECT_GT(replayed->actionsPlayed, forked->actionsPlayed);
}

// RunSolve returns 0 for a cleared stage, 1 for a stage searched without a clear and 2 for a stage
// that cannot be loaded.
TEST(StageSolverTest, ExitStatusTellsClearedUnclearableAndBadInput) {
  EditedContent content(1, R"("EachFlag": 5, "State": "CLEAR")", R"("EachFlag": 5, "State": "PLAY")");
  app::Options options;
  options.contentDir = content.Root().string();
  options.solveStage = 1;
  EXPECT_EQ(app::RunSolve(options), 1);
  options.solveStage = 9;  // no such template
  EXPECT_EQ(app::RunSolve(options), 2);
  options.contentDir = HAKONIWA_CONTENT_DIR;
  options.solveStage = 3;
  // The output goes into the temporary copy, so it is removed together with it when the test ends.
  options.out = (content.Root() / "clear.json").string();
  EXPECT_EQ(app::RunSolve(options), 0);
  EXPECT_TRUE(app::LoadPlayScript(options.out).Ok());
}

}  // namespace
