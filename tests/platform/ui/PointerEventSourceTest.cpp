// Per-object pointer events as streams, used the way stage objects and bar slots use them.

#include <gtest/gtest.h>

#include "platform/rx/Subscription.h"
#include "platform/ui/PointerEventSource.h"
#include "tests/platform/ui/UiFixture.h"

namespace uitest {
namespace {

using platform::ui::PointerEventSource;

// Checks pointer events read as streams from one object, with taps and drags played through the
// fixture's world. Each test builds boxes on the fixture's canvas, subscribes to the streams it
// needs, plays a gesture in screen coordinates and compares what the subscribers recorded. The
// expected lists are exact, so they fix both the order of events and the absence of others.
class EventSource : public UiFixture {};

TEST_F(EventSource, ThrottledClicksLetOneTapThroughPerWindow) {
  GameObject& vase = Box("Vase", {0, 0}, {100, 100});
  int taps = 0;
  PointerEventSource::Of(vase)
      .OnClick()
      .ThrottleFirst(world(), 0.5)
      .Subscribe([&](const PointerEventData&) { ++taps; })
      .AddTo(vase);
  Tap(At({0, 0}));
  Seconds(0.3);
  Tap(At({0, 0}));  // 0.3 s after the first: dropped
  EXPECT_EQ(taps, 1);
  Seconds(0.3);
  Tap(At({0, 0}));  // 0.6 s after the first: passes
  EXPECT_EQ(taps, 2);
}

TEST_F(EventSource, HandlesOnlyTheKindsAskedFor) {
  // A stage object asks for clicks and drops only: dragging a finger across it is still a tap
  // and does not start a drag.
  GameObject& box = Box("Box", {0, 0}, {200, 200});
  auto& source = PointerEventSource::Of(box);
  // Asking twice for the same object gives the same source, so both streams below hang on one
  // component.
  EXPECT_EQ(&PointerEventSource::Of(box), &source);
  std::vector<std::string> seen;
  auto clicks = source.OnClick().Subscribe([&](const PointerEventData&) { seen.push_back("Click"); });
  auto drops = source.OnDrop().Subscribe([&](const PointerEventData&) { seen.push_back("Drop"); });
  // The finger goes from screen (270, 568) to (370, 568), inside the box's x range 220..420, so
  // press and release hit the same object and count as a click.
  platform::ui::Drag(world(), At({-50, 0}), At({50, 0}), 3);
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"Click"}));
  EXPECT_FALSE(dispatcher->IsDragging());
}

TEST_F(EventSource, SlotStreamsCarryTheDragToTheDropTarget) {
  GameObject& slot = Box("Slot", {0, -400}, {80, 80});
  slot.SetTag("Item");
  GameObject& box = Box("Box", {0, 200}, {150, 150});
  auto& slotSource = PointerEventSource::Of(slot);
  std::vector<std::string> seen;
  std::vector<platform::Subscription> subs;
  subs.push_back(slotSource.OnDragStart().Subscribe([&](const PointerEventData&) { seen.push_back("Slot.DragStart"); }));
  subs.push_back(slotSource.OnDrag().Subscribe([&](const PointerEventData&) { seen.push_back("Slot.Drag"); }));
  subs.push_back(slotSource.OnDragEnd().Subscribe([&](const PointerEventData&) { seen.push_back("Slot.DragEnd"); }));
  subs.push_back(slotSource.OnCancel().Subscribe([&](const PointerEventData&) { seen.push_back("Slot.Cancel"); }));
  // The filter tests dragObject for null before its tag, which lets the subscriber dereference it
  // without a check of its own.
  subs.push_back(PointerEventSource::Of(box)
                     .OnDrop()
                     .Where([](const PointerEventData& e) { return e.dragObject && e.dragObject->CompareTag("Item"); })
                     .Subscribe([&](const PointerEventData& e) {
                       seen.push_back("Box.Drop from " + e.dragObject->Name());
                     }));
  // Two steps give the two Slot.Drag entries. The drop reaches the box before the slot hears that
  // its drag ended, and a completed drop raises no cancel.
  platform::ui::Drag(world(), At({0, -400}), At({0, 200}), 2);
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"Slot.DragStart", "Slot.Drag", "Slot.Drag", "Box.Drop from Slot",
                                            "Slot.DragEnd"}));
}

}  // namespace
}  // namespace uitest
