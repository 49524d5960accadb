// What the pointer hits: draw order, the switches that make a graphic invisible to hits, and
// the 3D fallback hook.

#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"
#include "tests/platform/ui/UiFixture.h"

namespace uitest {
namespace {

using platform::ui::Canvas;
using platform::ui::CanvasGroup;
using platform::ui::Image;
using testkit::CallLog;

class HitTest : public UiFixture {};

TEST_F(HitTest, LastDrawnGraphicIsTopMost) {
  // Siblings: the later one is drawn over the earlier one.
  GameObject& below = Box("Below", {0, 0}, {200, 200});
  GameObject& above = Box("Above", {50, 0}, {200, 200});
  Record(below);
  Record(above);
  Tap(At({0, 0}));
  EXPECT_EQ(calls, (CallLog{"Above.Down", "Above.Up", "Above.Click"}));

  // Only the uncovered part of the lower one still reaches it.
  calls.clear();
  Tap(At({-90, 0}));
  EXPECT_EQ(calls, (CallLog{"Below.Down", "Below.Up", "Below.Click"}));

  // Moving the lower one to the last sibling place puts it on top.
  calls.clear();
  below.GetTransform().SetAsLastSibling();
  Tap(At({0, 0}));
  EXPECT_EQ(calls, (CallLog{"Below.Down", "Below.Up", "Below.Click"}));
}

TEST_F(HitTest, ChildIsDrawnOverParentAndItsHitBubblesUpToTheHandler) {
  GameObject& panel = Box("Panel", {0, 0}, {300, 300});
  Box("Label", {0, 0}, {50, 50}, &panel);  // no handler of its own
  GameObject& later = Box("Later", {200, 0}, {100, 100});
  Record(panel);
  Record(later);
  Tap(At({0, 0}));
  EXPECT_EQ(calls, (CallLog{"Panel.Down", "Panel.Up", "Panel.Click"}));
  ASSERT_EQ(panel.GetComponent<RecordingHandler>()->events.size(), 3u);
  const PointerEventData& click = panel.GetComponent<RecordingHandler>()->events.back();
  EXPECT_EQ(click.hitObject.Get(), world().Find("Label"));
  EXPECT_EQ(click.pressObject.Get(), &panel);
}

TEST_F(HitTest, CanvasSortOrderDecidesBetweenCanvases) {
  // Created first but sorted on top.
  Canvas& overlay = world().CreateObject("Overlay").AddComponent<Canvas>(5);
  GameObject& onOverlay = world().CreateObject("OnOverlay", &overlay.GetTransform());
  platform::ui::RectTransform::Of(onOverlay).SetSizeDelta({100, 100});
  onOverlay.AddComponent<Image>();
  GameObject& onMain = Box("OnMain", {0, 0}, {100, 100});
  Record(onOverlay);
  Record(onMain);
  Tap(At({0, 0}));
  EXPECT_EQ(calls, (CallLog{"OnOverlay.Down", "OnOverlay.Up", "OnOverlay.Click"}));
  calls.clear();
  overlay.SetSortOrder(-1);
  Tap(At({0, 0}));
  EXPECT_EQ(calls, (CallLog{"OnMain.Down", "OnMain.Up", "OnMain.Click"}));
}

// Ways of making the upper of two overlapping graphics transparent to the pointer, or not.
struct SeeThroughCase {
  const char* name;
  void (*apply)(GameObject& upperParent, GameObject& upper);
  bool upperTakesTheHit;
};

const SeeThroughCase kSeeThroughCases[] = {
    {"Nothing", [](GameObject&, GameObject&) {}, true},
    {"RaycastTargetOff", [](GameObject&, GameObject& u) { u.GetComponent<Image>()->SetRaycastTarget(false); }, false},
    {"GraphicDisabled", [](GameObject&, GameObject& u) { u.GetComponent<Image>()->SetEnabled(false); }, false},
    {"ObjectInactive", [](GameObject&, GameObject& u) { u.SetActive(false); }, false},
    {"ParentInactive", [](GameObject& p, GameObject&) { p.SetActive(false); }, false},
    {"GroupOnParentLetsHitsThrough",
     [](GameObject& p, GameObject&) { p.AddComponent<CanvasGroup>().SetBlocksRaycasts(false); }, false},
    {"DisabledGroupDoesNotCount",
     [](GameObject& p, GameObject&) {
       auto& g = p.AddComponent<CanvasGroup>();
       g.SetBlocksRaycasts(false);
       g.SetEnabled(false);
     },
     true},
    // Invisible is not see-through: a transparent tap area still catches taps.
    {"TransparentColour", [](GameObject&, GameObject& u) { u.GetComponent<Image>()->SetColor({1, 1, 1, 0}); }, true},
    {"GroupAlphaZero", [](GameObject& p, GameObject&) { p.AddComponent<CanvasGroup>().SetAlpha(0.0f); }, true},
};

class SeeThrough : public HitTest, public ::testing::WithParamInterface<SeeThroughCase> {};

TEST_P(SeeThrough, DecidesWhetherTheLowerGraphicGetsTheTap) {
  GameObject& lower = Box("Lower", {0, 0}, {200, 200});
  GameObject& upperParent = world().CreateObject("UpperParent", &canvas->GetTransform());
  platform::ui::RectTransform::Of(upperParent);
  GameObject& upper = Box("Upper", {0, 0}, {200, 200}, &upperParent);
  Record(lower, {PointerEventKind::Click});
  Record(upper, {PointerEventKind::Click});
  GetParam().apply(upperParent, upper);
  Tap(At({10, 10}));
  EXPECT_EQ(calls, (CallLog{GetParam().upperTakesTheHit ? "Upper.Click" : "Lower.Click"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SeeThrough, ::testing::ValuesIn(kSeeThroughCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HitTest, SceneBehindTheUiIsAskedOnlyWhenNoGraphicIsHit) {
  GameObject& cube = world().CreateObject("Cube");
  Record(cube, {PointerEventKind::Click});
  GameObject& button = Box("Button", {0, 0}, {100, 100});
  Record(button, {PointerEventKind::Click});
  std::vector<Vec2> asked;
  ui().SetWorldRaycaster([&](const Vec2& p) -> std::optional<platform::ui::PointerHit> {
    asked.push_back(p);
    return platform::ui::PointerHit{&cube, {1, 2, 3}, 7.0f};
  });
  Tap(At({0, 0}));
  EXPECT_EQ(calls, (CallLog{"Button.Click"}));
  EXPECT_TRUE(asked.empty());

  calls.clear();
  Tap(At({200, 200}));
  EXPECT_EQ(calls, (CallLog{"Cube.Click"}));
  EXPECT_EQ(asked.size(), 2u);  // the down and the up
  EXPECT_EQ(cube.GetComponent<RecordingHandler>()->events.back().hitPosition, platform::Vec3(1, 2, 3));
}

}  // namespace
}  // namespace uitest
