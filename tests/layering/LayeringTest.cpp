// The layers hold by the build, not by convention: every module may include only the headers
// of the modules its CMakeLists declares (directly or through them). An upward include, a
// game header in platform/ or a screens header in the stage game, fails here with the line.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/layering/ModuleGraph.h"

namespace layering {
namespace {

TEST(Layering, EveryProjectIncludeIsADeclaredDependency) {
  const ModuleGraph graph = ModuleGraph::Read(HAKONIWA_SOURCE_DIR);
  ASSERT_TRUE(graph.Modules().contains("platform_core"));
  ASSERT_TRUE(graph.Modules().contains("hakoniwa_game"));

  std::ostringstream report;
  for (const Violation& v : graph.Check()) {
    report << v.file << ":" << v.line << " includes \"" << v.include << "\" of " << v.to << ", but " << v.from
           << " does not depend on it; add it to DEPS if the direction is right, or move the code\n";
  }
  EXPECT_TRUE(report.str().empty()) << report.str();
}

TEST(Layering, PlatformReachesNoGameModule) {
  const ModuleGraph graph = ModuleGraph::Read(HAKONIWA_SOURCE_DIR);
  for (const auto& [name, module] : graph.Modules()) {
    if (!name.starts_with("platform_")) continue;
    for (const std::string& reached : graph.Reach(name)) {
      EXPECT_FALSE(reached.starts_with("game_") || reached == "hakoniwa_game")
          << name << " reaches " << reached << " through its DEPS";
    }
  }
}

// A test binary globs only its own folder: a test file in a folder without a CMakeLists.txt
// (left behind when tests move) would silently never build or run.
TEST(Layering, EveryTestSourceBelongsToATestBinary) {
  namespace fs = std::filesystem;
  const fs::path root = HAKONIWA_SOURCE_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(root / "tests")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
    EXPECT_TRUE(fs::exists(entry.path().parent_path() / "CMakeLists.txt"))
        << fs::relative(entry.path(), root).string() << " lies in a folder with no CMakeLists.txt: no binary builds it";
  }
}

TEST(Layering, ModuleCallsAreReadWithTheirDependencies) {
  const auto calls = ParseModuleCalls(R"(
# a comment naming hakoniwa_module(fake DEPS x)
hakoniwa_module(game_a
  SOURCES A.cpp   # B.cpp
  DEPS platform_core game_b)
hakoniwa_module(game_c SOURCES C.cpp)
)");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].first, "game_a");
  EXPECT_EQ(calls[0].second, (std::set<std::string>{"platform_core", "game_b"}));
  EXPECT_EQ(calls[1].first, "game_c");
  EXPECT_TRUE(calls[1].second.empty());
}

}  // namespace
}  // namespace layering
