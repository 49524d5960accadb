// Anchored position and rectangle of an element against its parent, and its screen corners.

#include <gtest/gtest.h>

#include "tests/platform/ui/UiFixture.h"

namespace uitest {
namespace {

using platform::Vec3;
using platform::ui::RectTransform;

struct AnchorCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  Vec2 localPosition;  // worked out by hand against a 400 x 200 parent with a centred pivot
  Vec2 size;
};

const AnchorCase kAnchorCases[] = {
    {"Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 30}, {10, 20}, {10, 20}, {50, 30}},
    {"BottomLeft", {0, 0}, {0, 0}, {0, 0}, {50, 30}, {10, 20}, {-190, -80}, {50, 30}},
    {"TopRight", {1, 1}, {1, 1}, {1, 1}, {50, 30}, {-10, -20}, {190, 80}, {50, 30}},
    {"StretchWithMargin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {0, 0}, {380, 180}},
    {"TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 50}, {0, -5}, {0, 95}, {400, 50}},
};

class Anchors : public UiFixture, public ::testing::WithParamInterface<AnchorCase> {
 protected:
  RectTransform& Parent() {
    GameObject& go = world().CreateObject("Parent", &canvas->GetTransform());
    auto& rect = RectTransform::Of(go);
    rect.SetSizeDelta({400, 200});
    return rect;
  }
};

TEST_P(Anchors, AnchoredPositionIsTheTransformsLocalPositionSeenFromTheAnchors) {
  const AnchorCase& c = GetParam();
  RectTransform& parent = Parent();
  GameObject& go = world().CreateObject("Child", &parent.GetTransform());
  auto& rect = RectTransform::Of(go);
  rect.SetAnchors(c.anchorMin, c.anchorMax);
  rect.SetPivot(c.pivot);
  rect.SetSizeDelta(c.sizeDelta);
  rect.SetAnchoredPosition(c.anchoredPosition);
  EXPECT_EQ(go.GetTransform().LocalPosition(), Vec3(c.localPosition, 0));
  EXPECT_EQ(rect.Size(), c.size);
  // The Transform stays the source of truth: moving it moves the anchored position.
  go.GetTransform().SetLocalPosition(Vec3(c.localPosition + Vec2(3, 4), 0));
  EXPECT_EQ(rect.AnchoredPosition(), c.anchoredPosition + Vec2(3, 4));
}

TEST_P(Anchors, FieldOrderDoesNotMatter) {
  // Content may set anchoredPosition before anchors and pivot: the result is the same.
  const AnchorCase& c = GetParam();
  RectTransform& parent = Parent();
  auto& rect = RectTransform::Of(world().CreateObject("Child", &parent.GetTransform()));
  rect.SetAnchoredPosition(c.anchoredPosition);
  rect.SetSizeDelta(c.sizeDelta);
  rect.SetPivot(c.pivot);
  rect.SetAnchors(c.anchorMin, c.anchorMax);
  EXPECT_EQ(rect.GetTransform().LocalPosition(), Vec3(c.localPosition, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, Anchors, ::testing::ValuesIn(kAnchorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An element's rectangle is measured against its parent's; what that is (a root canvas, a
// parent element, nothing) is remembered between calls, so each change that alters it must
// be seen at the next call. The child stretches over its parent (anchors 0..1, no margin), so
// its size is the parent's rectangle; it is read once before the change.
struct RelinkCase {
  const char* name;
  void (*change)(platform::World&, RectTransform& panel, RectTransform& other, RectTransform& child);
  Vec2 size;  // of the child after the change
};

const RelinkCase kRelinkCases[] = {
    {"ParentResized", [](platform::World&, RectTransform& panel, RectTransform&, RectTransform&) {
       panel.SetSizeDelta({300, 100});
     }, {300, 100}},
    {"MovedUnderAnotherElement", [](platform::World&, RectTransform&, RectTransform& other, RectTransform& child) {
       child.GetTransform().SetParent(&other.GetTransform(), false);
     }, {100, 50}},
    {"ParentBecomesARootCanvas", [](platform::World&, RectTransform& panel, RectTransform&, RectTransform&) {
       panel.GetTransform().SetParent(nullptr);
       panel.GetGameObject().AddComponent<platform::ui::Canvas>().SetReferenceSize({320, 240});
     }, {320, 240}},
    {"ParentsRectangleToBeDestroyed", [](platform::World& world, RectTransform& panel, RectTransform&, RectTransform&) {
       world.Destroy(panel);
     }, {0, 0}},
    {"MovedUnderTheCanvas", [](platform::World&, RectTransform&, RectTransform&, RectTransform& child) {
       child.GetTransform().SetParent(&child.GetWorld().Find("Canvas")->GetTransform(), false);
     }, {640, 1136}},
};

class Relink : public UiFixture, public ::testing::WithParamInterface<RelinkCase> {};

TEST_P(Relink, ChildRectangleFollowsWhatItIsMeasuredAgainst) {
  const RelinkCase& c = GetParam();
  auto element = [&](const char* name, platform::Transform& parent, Vec2 size) -> RectTransform& {
    auto& rect = RectTransform::Of(world().CreateObject(name, &parent));
    rect.SetSizeDelta(size);
    return rect;
  };
  RectTransform& panel = element("Panel", canvas->GetTransform(), {400, 200});
  RectTransform& other = element("Other", canvas->GetTransform(), {100, 50});
  RectTransform& child = element("Child", panel.GetTransform(), {0, 0});
  child.SetAnchors({0, 0}, {1, 1});
  ASSERT_EQ(child.Size(), Vec2(400, 200));
  c.change(world(), panel, other, child);
  EXPECT_EQ(child.Size(), c.size);
}

TEST_F(Relink, RootCanvasPutUnderAnotherIsMeasuredAsAnElement) {
  GameObject& panel = world().CreateObject("Panel");
  panel.AddComponent<platform::ui::Canvas>().SetReferenceSize({320, 240});
  RectTransform::Of(panel).SetSizeDelta({400, 200});  // what it measures as an element
  auto& child = RectTransform::Of(world().CreateObject("Child", &panel.GetTransform()));
  child.SetAnchors({0, 0}, {1, 1});
  child.SetSizeDelta({0, 0});
  ASSERT_EQ(child.Size(), Vec2(320, 240));
  panel.GetTransform().SetParent(&canvas->GetTransform(), false);
  EXPECT_EQ(child.Size(), Vec2(400, 200));
}

INSTANTIATE_TEST_SUITE_P(Cases, Relink, ::testing::ValuesIn(kRelinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Corners : public UiFixture {};

TEST_F(Corners, FollowScaleAndRotation) {
  GameObject& go = world().CreateObject("Box", &canvas->GetTransform());
  auto& rect = RectTransform::Of(go);
  rect.SetPivot({0, 0});
  rect.SetSizeDelta({100, 50});
  rect.SetAnchoredPosition({0, 0});  // pivot at the canvas centre, screen (320, 568)
  go.GetTransform().SetLocalScale({2, 2, 1});
  go.GetTransform().SetLocalEulerAngles({0, 0, 90});  // a quarter turn anticlockwise
  const auto c = rect.WorldCorners();
  const Vec3 expected[4] = {{320, 568, 0}, {220, 568, 0}, {220, 768, 0}, {320, 768, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(c[i].x, expected[i].x, 1e-3f) << i;
    EXPECT_NEAR(c[i].y, expected[i].y, 1e-3f) << i;
  }
  // Hits follow the turned rectangle, not the unturned one.
  EXPECT_TRUE(rect.HitTest({270, 700}));
  EXPECT_FALSE(rect.HitTest({330, 600}));
}

TEST_F(Corners, ElementSeenEdgeOnIsNeverHit) {
  GameObject& go = world().CreateObject("Box", &canvas->GetTransform());
  auto& rect = RectTransform::Of(go);
  go.GetTransform().SetLocalEulerAngles({0, 90, 0});
  EXPECT_FALSE(rect.HitTest({320, 568}));
}

}  // namespace
}  // namespace uitest
