// Scene changes bound to buttons.

#include "screens/ChangeLevel.h"

#include <gtest/gtest.h>

#include "tests/screens/ScreensFixture.h"

namespace screens_test {
namespace {

// Checks that pressing a bound button replaces the loaded scenes with the one named in its
// binding. The test writes a small scene file, installs the loader that finds it, binds a button
// and presses it.
class ChangeLevelTest : public ScreensFixture {};

TEST_F(ChangeLevelTest, AButtonLoadsItsSceneAtTheEndOfTheFrame) {
  const auto scene = m_root / "scenes/Arena.json";
  std::filesystem::create_directories(scene.parent_path());
  std::ofstream(scene) << R"({"objects": [{"name": "ArenaRoot"}]})";
  world().Service<platform::Resources>().InstallSceneLoader();

  GameObject& layer = Layer("Menu");
  GameObject& arena = ButtonOn(layer, "ToArena");
  auto& level = world().CreateObject("Level").AddComponent<game::ChangeLevel>();
  // Bound before the first frame, so the binding is in place when the component starts.
  level.bindings.push_back({arena.GetComponent<platform::ui::Button>(), "Arena"});
  Frames(1);

  Press(arena);
  EXPECT_EQ(world().ActiveSceneName(), "Arena");
  EXPECT_NE(world().Find("ArenaRoot"), nullptr);
  EXPECT_EQ(world().Find("Menu"), nullptr) << "the scenes loaded before are replaced";
  EXPECT_EQ(log().Count(platform::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace screens_test
