// The shipped content reads without a single problem, and every stage template keeps the
// rules the stage flow depends on.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"
#include "stage/FlagController.h"
#include "stage/IngameManager.h"
#include "tests/testkit/WorldFixture.h"

namespace contenttest {
namespace {

namespace fs = std::filesystem;
using Status = game::IngameManager::GameStatus;

class ShippedContent : public testkit::WorldFixture {
 protected:
  void SetUp() override {
    auto prepared = app::PrepareWorld(world(), HAKONIWA_CONTENT_DIR);
    ASSERT_TRUE(prepared) << prepared.Message();
  }
  platform::Resources& resources() { return world().Service<platform::Resources>(); }

  /// "Prefabs/Stage/Stage1", ... for every template file in the stage folder.
  static std::vector<std::string> StageTemplates() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(HAKONIWA_CONTENT_DIR) / "resources/Prefabs/Stage")) {
      if (entry.path().extension() == ".json") names.push_back("Prefabs/Stage/" + entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ShippedContent, EverySceneAndTemplateValidates) {
  const platform::ValidationReport report = resources().ValidateAll();
  std::string listed;
  for (const auto& problem : report.problems) listed += "\n" + problem.file + ":" + problem.pointer + ": " + problem.message;
  EXPECT_TRUE(report.Ok()) << listed;
  for (const char* file : {"scenes/Main.json", "resources/Prefabs/Stage/Stage1.json",
                           "resources/Prefabs/Stage/Stage2.json", "resources/Prefabs/Stage/Stage3.json"}) {
    EXPECT_NE(std::find(report.files.begin(), report.files.end(), file), report.files.end())
        << file << " was not checked";
  }
}

// The stage loader cycles 1 -> 2 -> 3 -> 1, so exactly these three must exist.
TEST_F(ShippedContent, StageTemplatesAreTheThreeTheLoaderCyclesThrough) {
  EXPECT_EQ(StageTemplates(),
            (std::vector<std::string>{"Prefabs/Stage/Stage1", "Prefabs/Stage/Stage2", "Prefabs/Stage/Stage3"}));
}

// A final record that switches pointer input off leaves it off, and the result buttons
// could never be pressed; every stage must also be winnable and losable.
TEST_F(ShippedContent, EveryStageHasOneControllerWithAClearAndAGameOverThatKeepInputOn) {
  for (const std::string& name : StageTemplates()) {
    SCOPED_TRACE(name);
    auto made = resources().Instantiate(name);
    ASSERT_TRUE(made) << made.Message();
    platform::GameObject& root = *made.Value();
    EXPECT_EQ(root.GetComponentsInChildren<game::FlagController>(true).size(), 1u);
    const auto* controller = root.GetComponent<game::FlagController>();
    ASSERT_NE(controller, nullptr) << "the FlagController belongs on the stage's root";
    int clears = 0, gameOvers = 0;
    for (const game::FlagInfo& info : controller->FlagInfos) {
      if (info.State == Status::PLAY) continue;
      EXPECT_FALSE(info.CanStopEventSystem) << "final record \"" << info.Label << "\" switches input off";
      (info.State == Status::CLEAR ? clears : gameOvers) += 1;
    }
    EXPECT_GE(clears, 1);
    EXPECT_GE(gameOvers, 1);
  }
}

}  // namespace
}  // namespace contenttest
