// The character as a player sees it on its course, idle, running, in a jump and crawling: in
// each the figure is in view near the middle of the screen, not a blank field. The frame is
// drawn twice, with and without the figure's parts, and the pixels the figure covers must
// form a body-sized patch whose centre is on screen where the camera keeps the character.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/GameSetup.h"
#include "app/PlayScript.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/core/Transform.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

struct FigureCase {
  const char* name;
  const char* steps;  ///< play-script steps that put the character in the pose
};

const FigureCase kPoses[] = {
    {"Idle", R"([{"wait": 0.5}])"},
    {"Run", R"([{"stick": [0.3, 1]}, {"wait": 1.2}])"},
    {"Jump", R"([{"stick": [0, 1]}, {"wait": 0.8}, {"button": "Jump"}, {"wait": 0.3},
                 {"expect": {"ability": "JumpAbility", "grounded": false}}])"},
    {"Crawl", R"([{"button": "Crawl"}, {"wait": 1.5}, {"stick": [0.5, 1]}, {"wait": 1.0},
                  {"expect": {"ability": "CrawlAbility"}}])"},
};

class FigureScreens : public rendertest::RenderFixture, public ::testing::WithParamInterface<FigureCase> {
 protected:
  void ShowFigure(bool shown) {
    platform::GameObject* player = world().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    platform::Transform* figure = player->GetTransform().Find("Figure");
    ASSERT_NE(figure, nullptr);
    for (platform::MeshRenderer* part : figure->GetGameObject().GetComponentsInChildren<platform::MeshRenderer>(true)) {
      part->SetEnabled(shown);
    }
  }
};

TEST_P(FigureScreens, TheFigureIsInView) {
  world().GetLog().SetEcho(false);
  ASSERT_TRUE(app::PrepareWorld(world(), HAKONIWA_CONTENT_DIR).Ok());
  ASSERT_TRUE(world().LoadSceneNow("Playground").Ok());
  world().StepFrames(5);
  auto script = app::ParsePlayScript(std::string(R"({"steps": )") + GetParam().steps + "}", GetParam().name);
  ASSERT_TRUE(script.Ok()) << script.Message();
  auto played = app::RunPlayScript(world(), *script);
  ASSERT_TRUE(played.Ok()) << played.Message();

  const rendertest::Picture with = Render();
  ShowFigure(false);
  const rendertest::Picture without = Render();
  ShowFigure(true);
  ASSERT_EQ(with.rgba.size(), without.rgba.size());

  int covered = 0;
  int left = with.width, right = -1, top = with.height, bottom = -1;
  double sumX = 0.0, sumY = 0.0;
  for (int y = 0; y < with.height; ++y) {
    for (int x = 0; x < with.width; ++x) {
      const platform::Vec4 a = with.At(x, y);
      const platform::Vec4 b = without.At(x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 24.0f) continue;
      ++covered;
      sumX += x;
      sumY += y;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // A figure of 1.8 units some 8 units from the camera covers thousands of pixels of the
  // 640 x 1136 frame; a crawl or a far pose at least a few thousand.
  EXPECT_GT(covered, 2500) << GetParam().name;
  ASSERT_GT(covered, 0);
  const double cx = sumX / covered;
  const double cy = sumY / covered;
  EXPECT_GT(cx, with.width * 0.3);
  EXPECT_LT(cx, with.width * 0.7);
  EXPECT_GT(cy, with.height * 0.3);
  EXPECT_LT(cy, with.height * 0.75);
  // A body, not the whole screen.
  EXPECT_LT(right - left, with.width / 2);
  EXPECT_LT(bottom - top, with.height / 2);
}

INSTANTIATE_TEST_SUITE_P(Poses, FigureScreens, ::testing::ValuesIn(kPoses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
