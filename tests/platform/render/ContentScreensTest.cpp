// The screens a new player sees, rendered from the real content as the program's --screenshot
// writes them: the stage with an item being dragged, the character on the test course, the
// arena. Each must fill the canvas with a real picture, not a blank or one-colour frame.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <string>

#include "app/GameSetup.h"
#include "app/PlayScript.h"
#include "platform/ui/PointerGestures.h"
#include "platform/ui/PointerInput.h"
#include "tests/platform/render/RenderFixture.h"

namespace fs = std::filesystem;

namespace {

struct ScreenCase {
  const char* name;
  const char* scene;
  /// Play-script steps run before the frame is drawn (empty: none).
  const char* steps;
  /// Leave the pointer down on slot 0 and move it this far up, so the icon is mid-drag.
  bool dragFirstSlot;
  /// The frame must hold this many distinct colours at least.
  size_t minColours;
};

const ScreenCase kCases[] = {
    {"StageWithADraggedItem", "Main",
     R"([{"tap": "Main/Canvas/Title/StartButton"},
         {"tap": "Main/Canvas/StageLayer/Stage1/Painting"}, {"wait": 0.6},
         {"tap": "Main/Canvas/StageLayer/Stage1/Painting"}, {"wait": 0.6},
         {"tap": "Main/Canvas/StageLayer/Stage1/Painting"},
         {"expect": {"visible": "Main/Canvas/StageLayer/Stage1/Note"}, "within": 3},
         {"tap": "Main/Canvas/StageLayer/Stage1/Drawer"},
         {"expect": {"slot": 0, "item": 1}, "within": 1},
         {"tap": "Main/Canvas/ItemPopup/Panel/CloseButton"}, {"wait": 0.6}])",
     true, 200},
    {"PlaygroundWithTheCharacter", "Playground", R"([{"wait": 1.0}])", false, 100},
    {"Arena", "game", R"([{"wait": 1.0}])", false, 100},
};

class ContentScreensTest : public rendertest::RenderFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ContentScreensTest, IsCanvasSizedAndShowsAPicture) {
  const ScreenCase& c = GetParam();
  const fs::path content = HAKONIWA_CONTENT_DIR;
  world().GetLog().SetEcho(false);
  ASSERT_TRUE(app::PrepareWorld(world(), content).Ok());
  auto loaded = world().LoadSceneNow(c.scene);
  ASSERT_TRUE(loaded.Ok()) << loaded.Message();
  world().StepFrames(2);

  auto script = app::ParsePlayScript(std::string(R"({"steps": )") + c.steps + "}", c.name);
  ASSERT_TRUE(script.Ok()) << script.Message();
  auto played = app::RunPlayScript(world(), *script);
  ASSERT_TRUE(played.Ok()) << played.Message();
  if (c.dragFirstSlot) {
    platform::GameObject* slot = app::FindByPath(world(), "Main/Canvas/ItemBar/Slot0");
    ASSERT_NE(slot, nullptr);
    const platform::Vec2 from = platform::ui::ScreenCenter(*slot);
    auto& pointer = world().Service<platform::ui::PointerInput>();
    pointer.Down(from);
    for (int i = 1; i <= 10; ++i) pointer.Move(from + platform::Vec2(8.0f * i, 30.0f * i));
    world().StepFrames(2);
    EXPECT_NE(app::FindByPath(world(), "Main/Canvas/ItemBar/Dragging Object"), nullptr)
        << "the dragged copy follows the pointer";
  }

  Render();
  const fs::path file = fs::temp_directory_path() / ("hakoniwa-screen-" + std::string(c.name) + ".png");
  ASSERT_TRUE(renderer().WritePng(file).Ok());
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  rendertest::Picture p{width, height, std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(width) * height * 4)};
  stbi_image_free(pixels);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 1136);
  EXPECT_GT(p.DistinctColours(), c.minColours);
}

INSTANTIATE_TEST_SUITE_P(Screens, ContentScreensTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
