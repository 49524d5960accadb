// The program's window side as a player meets it: the menu a window opens on leads to the
// stage game, the arena and the Playground, and --screenshot writes the frame of a scene without a display.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>

#include "app/GameRunner.h"
#include "app/GameSetup.h"
#include "app/GameWindow.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerGestures.h"
#include "screens/ChangeLevel.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = HAKONIWA_CONTENT_DIR;

// GoogleTest builds a new fixture for each test, so a scene opened by one test does not carry over
// to the next. A failed ASSERT in SetUp also keeps the test body from running on a world without
// its menu.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_world.GetLog().SetEcho(false);
    ASSERT_TRUE(app::PrepareWorld(m_world, kContent).Ok());
    auto loaded = m_world.LoadSceneNow("Menu");
    ASSERT_TRUE(loaded.Ok()) << loaded.Message();
    m_world.StepFrames(2);
  }
  platform::World m_world;
};

struct MenuEntryCase {
  const char* button;
  const char* scene;
};

// Scene names are case-sensitive: "Main" and "main" are two different scenes.
const MenuEntryCase kEntries[] = {{"StageButton", "Main"},
                                  {"ArenaButton", "main"},
                                  {"PlaygroundButton", "Playground"},
                                  {"ClimbButton", "ClimbCourse"}};

class MenuEntryTest : public MenuTest, public ::testing::WithParamInterface<MenuEntryCase> {};

TEST_P(MenuEntryTest, ATapOpensItsScene) {
  platform::GameObject* button = m_world.Find(std::string("Canvas/Entries/") + GetParam().button);
  ASSERT_NE(button, nullptr);
  // Tapping the button's centre on screen, rather than loading the scene directly, tests the way
  // from the pointer through the button to its scene. The name is compared after two more frames.
  platform::ui::Tap(m_world, platform::ui::ScreenCenter(*button));
  m_world.StepFrames(2);
  EXPECT_EQ(m_world.ActiveSceneName(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuEntryTest, ::testing::ValuesIn(kEntries));

TEST_F(MenuTest, EachButtonIsBoundToASceneThatExists) {
  const auto* menu = m_world.FindObjectOfType<game::ChangeLevel>();
  ASSERT_NE(menu, nullptr);
  // Without this check an empty list of bindings would pass, because the loop would have nothing
  // to test.
  ASSERT_GE(menu->bindings.size(), std::size(kEntries));
  for (const auto& binding : menu->bindings) {
    // The file is looked up through SceneFileName because a scene's name need not be its file's
    // name. On a disk that ignores case, Main.json and main.json would be one file.
    const std::string file = m_world.Service<platform::Resources>().SceneFileName(binding.scene);
    EXPECT_TRUE(fs::exists(kContent / "scenes" / (file + ".json"))) << binding.scene;
  }
}

// Escape in a window goes back to the Menu from any other scene, and does nothing there.
TEST_F(MenuTest, EscapeReturnsToTheMenuFromEveryScene) {
  platform::render::WindowEvent escape;
  escape.kind = platform::render::WindowEvent::Kind::KeyDown;
  escape.key = platform::Key::Escape;
  // The world is still in the Menu here, so Escape has nothing to do and the call reports false.
  EXPECT_FALSE(app::ReturnToMenuOnEscape(m_world, escape));
  for (const char* scene : {"Main", "main", "Playground", "ClimbCourse"}) {
    ASSERT_TRUE(m_world.LoadSceneNow(scene).Ok()) << scene;
    m_world.StepFrames(2);
    // Differs from the Escape event in the key alone. It goes first, while the scene is still
    // open; after Escape a false result could come from being in the Menu already.
    platform::render::WindowEvent other = escape;
    other.key = platform::Key::Q;
    EXPECT_FALSE(app::ReturnToMenuOnEscape(m_world, other));
    EXPECT_TRUE(app::ReturnToMenuOnEscape(m_world, escape)) << scene;
    // The return value only tells that the key was taken; the change of scene is checked after a
    // frame has run.
    m_world.StepFrames(1);
    EXPECT_EQ(m_world.ActiveSceneName(), "Menu") << scene;
  }
}

class ScreenshotTest : public rendertest::RenderFixture {};

TEST_F(ScreenshotTest, TheProgramWritesTheFrameOfASceneWithoutADisplay) {
  // The process id keeps test runs at the same time out of each other's directory. Clearing it
  // first ensures that a picture left by an earlier process with the same id cannot pass for the
  // new one.
  const fs::path dir = fs::temp_directory_path() / ("hakoniwa-screenshot-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  app::Options options;
  options.scene = "Main";
  options.frames = 2;
  options.contentDir = kContent.string();
  // Both output paths lie under dir, so the one remove_all at the end covers them.
  options.dataDir = (dir / "data").string();
  options.screenshot = (dir / "shot.png").string();
  ASSERT_EQ(app::RunGame(options), 0);

  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load(options.screenshot.c_str(), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  // Freed before the checks because only the size is compared; that the file decodes at all is
  // what the non-null pointer shows.
  stbi_image_free(pixels);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 1136);
  fs::remove_all(dir);
}

}  // namespace
