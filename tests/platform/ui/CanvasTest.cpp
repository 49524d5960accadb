// The canvas fits its 640 x 1136 reference rectangle into screens of any shape, and the
// pointer finds elements where they are drawn.

#include <gtest/gtest.h>

#include "tests/platform/ui/UiFixture.h"

namespace uitest {
namespace {

using platform::ui::Rect;
using platform::ui::RectTransform;
using testkit::CallLog;

struct LetterboxCase {
  const char* name;
  Vec2 screen;
  Rect canvasOnScreen;         // expected, worked out by hand
  Rect bottomLeftBoxOnScreen;  // a 100 x 100 box in the canvas's bottom-left corner
  Rect topRightBoxOnScreen;    // and one in its top-right corner
};

const LetterboxCase kLetterboxCases[] = {
    // Same shape as the reference: no bars.
    {"Reference", {640, 1136}, {{0, 0}, {640, 1136}}, {{0, 0}, {100, 100}}, {{540, 1036}, {640, 1136}}},
    // Portrait, twice the size.
    {"Double", {1280, 2272}, {{0, 0}, {1280, 2272}}, {{0, 0}, {200, 200}}, {{1080, 2072}, {1280, 2272}}},
    // Landscape: height limits, scale 0.5, bars left and right of 976 px.
    {"Landscape", {2272, 568}, {{976, 0}, {1296, 568}}, {{976, 0}, {1026, 50}}, {{1246, 518}, {1296, 568}}},
    // Very tall: width limits, scale 2, bars above and below of 1136 px.
    {"Tall", {1280, 4544}, {{0, 1136}, {1280, 3408}}, {{0, 1136}, {200, 1336}}, {{1080, 3208}, {1280, 3408}}},
};

class Letterbox : public UiFixture, public ::testing::WithParamInterface<LetterboxCase> {
 protected:
  GameObject& CornerBox(const std::string& name, Vec2 corner) {
    GameObject& go = world().CreateObject(name, &canvas->GetTransform());
    auto& rect = RectTransform::Of(go);
    rect.SetAnchors(corner, corner);
    rect.SetPivot(corner);
    rect.SetSizeDelta({100, 100});
    rect.SetAnchoredPosition({0, 0});
    go.AddComponent<platform::ui::Image>();
    Record(go, {PointerEventKind::Click});
    return go;
  }
};

void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f);
  EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f);
  EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3f);
  EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3f);
}

Rect ScreenBounds(const GameObject& go) {
  const auto corners = go.GetComponent<RectTransform>()->WorldCorners();
  return {{corners[0].x, corners[0].y}, {corners[2].x, corners[2].y}};
}

TEST_P(Letterbox, CanvasIsScaledUniformlyAndCentred) {
  const LetterboxCase& c = GetParam();
  GameObject& bottomLeft = CornerBox("BottomLeft", {0, 0});
  GameObject& topRight = CornerBox("TopRight", {1, 1});
  // The screen changes after the UI exists: the canvas follows.
  ui().SetScreenSize(c.screen);
  ExpectRect(canvas->ScreenRect(), c.canvasOnScreen);
  ExpectRect(ScreenBounds(bottomLeft), c.bottomLeftBoxOnScreen);
  ExpectRect(ScreenBounds(topRight), c.topRightBoxOnScreen);
}

TEST_P(Letterbox, TapsFindElementsWhereTheyAreDrawn) {
  const LetterboxCase& c = GetParam();
  CornerBox("BottomLeft", {0, 0});
  CornerBox("TopRight", {1, 1});
  ui().SetScreenSize(c.screen);
  Tap(c.bottomLeftBoxOnScreen.Center());
  Tap(c.topRightBoxOnScreen.Center());
  EXPECT_EQ(calls, (CallLog{"BottomLeft.Click", "TopRight.Click"}));
  // Just outside the boxes, towards the canvas middle and into the bars.
  calls.clear();
  const Vec2 nudge(2.0f, 2.0f);
  Tap(c.bottomLeftBoxOnScreen.min - nudge);
  Tap(c.bottomLeftBoxOnScreen.max + nudge);
  Tap(c.topRightBoxOnScreen.max + nudge);
  EXPECT_TRUE(calls.empty()) << calls.front();
}

INSTANTIATE_TEST_SUITE_P(Screens, Letterbox, ::testing::ValuesIn(kLetterboxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasScale, HeadlessScreenIsTheReferenceSize) {
  platform::World world;
  EXPECT_EQ(world.Service<platform::ui::UiService>().ScreenSize(), platform::ui::Canvas::kReferenceSize);
  auto& canvas = world.CreateObject("Canvas").AddComponent<platform::ui::Canvas>();
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);
  EXPECT_EQ(canvas.GetTransform().Position(), platform::Vec3(320, 568, 0));
}

}  // namespace
}  // namespace uitest
