// Pointer event semantics: taps, drags and drops, the drag threshold, and switching the
// dispatcher off.

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerInput.h"
#include "tests/platform/ui/UiFixture.h"

namespace uitest {
namespace {

using platform::ui::CanvasGroup;
using platform::ui::Image;
using platform::ui::PointerInput;
using testkit::CallLog;

constexpr std::initializer_list<PointerEventKind> kDragKinds{
    PointerEventKind::DragStart, PointerEventKind::Drag, PointerEventKind::DragEnd, PointerEventKind::Cancel};

class Dispatch : public UiFixture {
 protected:
  PointerInput& input() { return world().Service<PointerInput>(); }
};

TEST_F(Dispatch, DownAndUpInOneFrameClickWithTheEventData) {
  GameObject& target = Box("Target", {0, 0}, {100, 100});
  auto& rec = Record(target);
  input().Down(At({10, 5}));
  input().Up(At({12, 6}));
  EXPECT_TRUE(calls.empty());  // nothing happens before the input phase
  Frames(1);
  EXPECT_EQ(calls, (CallLog{"Target.Down", "Target.Up", "Target.Click"}));
  const PointerEventData& click = rec.events.back();
  EXPECT_EQ(click.position, At({12, 6}));
  EXPECT_EQ(click.pressPosition, At({10, 5}));
  EXPECT_EQ(click.delta, Vec2(2, 1));
  EXPECT_EQ(click.pressObject.Get(), &target);
  EXPECT_EQ(click.hitObject.Get(), &target);
  EXPECT_FLOAT_EQ(click.hitPosition.x, At({12, 6}).x);
  EXPECT_FLOAT_EQ(click.hitPosition.y, At({12, 6}).y);
  EXPECT_FALSE(click.dragObject);
}

TEST_F(Dispatch, ReleaseOverAnotherObjectIsNoClick) {
  GameObject& a = Box("A", {-100, 0}, {100, 100});
  GameObject& b = Box("B", {100, 0}, {100, 100});
  Record(a, {PointerEventKind::Down, PointerEventKind::Up, PointerEventKind::Click});
  Record(b, {PointerEventKind::Down, PointerEventKind::Up, PointerEventKind::Click});
  input().Down(At({-100, 0}));
  input().Up(At({100, 0}));
  Frames(1);
  // The up goes to the object that got the down, wherever the pointer is.
  EXPECT_EQ(calls, (CallLog{"A.Down", "A.Up"}));
}

TEST_F(Dispatch, PressGoesToNearestClickOrDragHandlerUpTheHierarchy) {
  GameObject& button = Box("Button", {0, 0}, {200, 200});
  GameObject& icon = Box("Icon", {0, 0}, {50, 50}, &button);
  Record(button, {PointerEventKind::Click});
  Record(icon, {PointerEventKind::Down});  // handles downs only: not a press target
  Tap(At({0, 0}));
  EXPECT_EQ(calls, (CallLog{"Icon.Down", "Button.Click"}));
}

// Drag of a bar slot onto a stage object, with the slot behaving like an item slot: on drag
// start it makes a copy of its icon under the pointer, moves it on each drag, removes it at
// the drag end.
class SlotDrag : public Dispatch {
 protected:
  void SetUp() override {
    // The bar is drawn over the stage, so the dragged copy is drawn over the target.
    target = &Box("Target", {0, 200}, {150, 150});
    bar = &Box("Bar", {0, -400}, {400, 100});
    slot = &Box("Slot", {0, 0}, {80, 80}, bar);
    slotRec = &Record(*slot, kDragKinds);
    targetRec = &Record(*target, {PointerEventKind::Drop});
    slotRec->react = [this](PointerEventKind kind, const PointerEventData& e) {
      if (kind == PointerEventKind::DragStart) MakeCopy();
      if (copy && (kind == PointerEventKind::DragStart || kind == PointerEventKind::Drag)) {
        // UI world positions are screen pixels: this puts the copy under the pointer.
        copy->GetTransform().SetPosition(platform::Vec3(e.position, 0.0f));
      }
      if (copy && (kind == PointerEventKind::DragEnd || kind == PointerEventKind::Cancel)) {
        world().Destroy(*copy);
        copy = nullptr;
      }
    };
  }
  void MakeCopy() {
    copy = &world().CreateObject("Dragging Object", &bar->GetTransform());
    copy->GetTransform().SetAsLastSibling();
    if (copyLetsHitsThrough) copy->AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    platform::ui::RectTransform::Of(*copy).SetSizeDelta({80, 80});
    copy->AddComponent<Image>();
  }

  GameObject* bar = nullptr;
  GameObject* slot = nullptr;
  GameObject* target = nullptr;
  GameObject* copy = nullptr;
  RecordingHandler* slotRec = nullptr;
  RecordingHandler* targetRec = nullptr;
  bool copyLetsHitsThrough = true;
};

TEST_F(SlotDrag, DropReachesObjectUnderPointerBeforeDragEndReachesDraggedOne) {
  platform::ui::Drag(world(), At({0, -400}), At({0, 200}), 3);
  Frames(1);
  EXPECT_EQ(calls, (CallLog{"Slot.DragStart", "Slot.Drag", "Slot.Drag", "Slot.Drag", "Target.Drop",
                            "Slot.DragEnd"}));
  ASSERT_EQ(targetRec->events.size(), 1u);
  const PointerEventData& drop = targetRec->events[0];
  EXPECT_EQ(drop.dragObject.Get(), slot);
  EXPECT_EQ(drop.hitObject.Get(), target);
  EXPECT_EQ(drop.pressPosition, At({0, -400}));
  EXPECT_EQ(drop.position, At({0, 200}));
  EXPECT_TRUE(drop.dragging);
  // Each drag reports its own step.
  EXPECT_EQ(slotRec->events[1].delta, Vec2(0, 200));
  EXPECT_EQ(slotRec->events[1].dragObject.Get(), slot);
}

TEST_F(SlotDrag, CopyThatBlocksHitsSwallowsTheDrop) {
  copyLetsHitsThrough = false;
  platform::ui::Drag(world(), At({0, -400}), At({0, 200}), 3);
  Frames(1);
  EXPECT_TRUE(targetRec->events.empty());
  EXPECT_EQ(calls.back(), "Slot.DragEnd");
}

TEST_F(SlotDrag, DragSpreadOverFramesGivesTheSameSequence) {
  input().Down(At({0, -400}));
  Frames(1);
  for (float y : {-300.0f, 0.0f, 200.0f}) {
    input().Move(At({0, y}));
    Frames(1);
    EXPECT_TRUE(dispatcher->IsDragging());
  }
  input().Up(At({0, 200}));
  Frames(1);
  EXPECT_EQ(calls, (CallLog{"Slot.DragStart", "Slot.Drag", "Slot.Drag", "Slot.Drag", "Target.Drop",
                            "Slot.DragEnd"}));
  EXPECT_FALSE(dispatcher->IsPointerDown());
  EXPECT_EQ(world().Find("Bar/Dragging Object"), nullptr);
}

struct ThresholdCase {
  float travel;  // pixels from the press position
  bool drags;
};

class DragThreshold : public Dispatch, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(DragThreshold, TravelBelowItStaysATap) {
  GameObject& slot = Box("Slot", {0, 0}, {200, 200});
  Record(slot, {PointerEventKind::Click, PointerEventKind::DragStart, PointerEventKind::Drag,
                PointerEventKind::DragEnd});
  platform::ui::Drag(world(), At({0, 0}), At({GetParam().travel, 0}), 2);
  Frames(1);
  if (GetParam().drags) {
    // The move that crosses the threshold is also the first drag step.
    EXPECT_EQ(calls, (CallLog{"Slot.DragStart", "Slot.Drag", "Slot.Drag", "Slot.DragEnd"}));
  } else {
    EXPECT_EQ(calls, (CallLog{"Slot.Click"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Travel, DragThreshold,
                         ::testing::Values(ThresholdCase{9.0f, false},
                                           ThresholdCase{platform::ui::PointerDispatcher::kDefaultDragThreshold * 3, true}));

TEST_F(Dispatch, MovingWithoutADragHandlerStillClicksOnRelease) {
  GameObject& button = Box("Button", {0, 0}, {200, 200});
  Record(button, {PointerEventKind::Click, PointerEventKind::Drop});
  platform::ui::Drag(world(), At({-80, 0}), At({80, 0}), 4);
  Frames(1);
  EXPECT_EQ(calls, (CallLog{"Button.Click"}));
}

// --- Switching the dispatcher off -----------------------------------------------------------

TEST_F(Dispatch, SwitchedOffDispatcherDropsEverythingQueued) {
  GameObject& target = Box("Target", {0, 0}, {100, 100});
  Record(target);
  dispatcher->SetEnabled(false);
  platform::ui::Tap(world(), At({0, 0}));
  Frames(1);
  EXPECT_TRUE(calls.empty());
  // Switching it back on does not replay the old taps.
  dispatcher->SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(calls.empty());
  Tap(At({0, 0}));
  EXPECT_EQ(calls, (CallLog{"Target.Down", "Target.Up", "Target.Click"}));
}

TEST_F(SlotDrag, SwitchingOffMidDragCancelsTheDraggedObjectOnly) {
  input().Down(At({0, -400}));
  input().Move(At({0, 0}));
  Frames(1);
  ASSERT_TRUE(dispatcher->IsDragging());
  dispatcher->SetEnabled(false);
  EXPECT_EQ(calls, (CallLog{"Slot.DragStart", "Slot.Drag", "Slot.Cancel"}));
  EXPECT_EQ(slotRec->events.back().dragObject.Get(), slot);
  // The release that follows, even once the dispatcher is back on, delivers nothing.
  dispatcher->SetEnabled(true);
  input().Up(At({0, 200}));
  Frames(1);
  EXPECT_EQ(calls, (CallLog{"Slot.DragStart", "Slot.Drag", "Slot.Cancel"}));
}

TEST_F(SlotDrag, SwitchingOffInsideTheDropStillEndsTheDragNormally) {
  // A drop that ends the stage switches pointer input off from inside the drop.
  targetRec->react = [this](PointerEventKind, const PointerEventData&) { dispatcher->SetEnabled(false); };
  platform::ui::Drag(world(), At({0, -400}), At({0, 200}), 1);
  platform::ui::Tap(world(), At({0, 200}));  // queued behind the drag: dropped
  Frames(1);
  EXPECT_EQ(calls, (CallLog{"Slot.DragStart", "Slot.Drag", "Target.Drop", "Slot.DragEnd"}));
}

TEST_F(Dispatch, SceneHasExactlyOneDispatcher) {
  EXPECT_EQ(platform::ui::PointerDispatcher::Current(world()), dispatcher);
  GameObject& second = world().CreateObject("Second");
  second.AddComponent<platform::ui::PointerDispatcher>();
  EXPECT_TRUE(log().Contains("keep exactly one per scene"));
  EXPECT_EQ(platform::ui::PointerDispatcher::Current(world()), dispatcher);
  // When the scene's dispatcher goes, the remaining one takes over.
  world().Destroy(dispatcher->GetGameObject());
  Frames(1);
  EXPECT_EQ(platform::ui::PointerDispatcher::Current(world()), second.GetComponent<platform::ui::PointerDispatcher>());
}

}  // namespace
}  // namespace uitest
