// Subscription lifetimes (scene objects, bags), event streams and observable lists.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rx/EventStream.h"
#include "platform/rx/ObservableList.h"
#include "platform/rx/ObservableValue.h"
#include "tests/testkit/WorldFixture.h"

using platform::EventStream;
using platform::ObservableValue;
using platform::Subscription;

namespace {

class SubscriptionLifetime : public testkit::WorldFixture {};

TEST_F(SubscriptionLifetime, AddToDisposesWhenTheObjectIsDestroyed) {
  ObservableValue<int> value(0);
  std::vector<int> seen;
  platform::GameObject& listener = world().CreateObject("Listener");
  // The listener takes over the subscription, so the test keeps no handle to it.
  value.Subscribe([&](const int& v) { seen.push_back(v); }).AddTo(listener);
  world().Destroy(listener);
  value = 1;  // destruction takes effect at the end of the frame
  Frames(1);
  value = 2;
  // 0 comes from subscribing and 1 arrives because the listener is still there until the frame
  // ends. The 2 is written after that and is not heard.
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));
  EXPECT_EQ(value.SubscriberCount(), 0u);
}

TEST_F(SubscriptionLifetime, AnObjectMayOutliveTheSourceOfItsSubscription) {
  auto value = std::make_unique<ObservableValue<int>>(0);
  platform::GameObject& listener = world().CreateObject("Listener");
  value->Subscribe([](const int&) {}).AddTo(listener);
  // The source goes first, so when the listener is destroyed it disposes a subscription that has
  // nothing left to detach from.
  value.reset();
  world().Destroy(listener);
  Frames(1);
  // The object count shows that the destruction really ran to its end.
  EXPECT_EQ(world().ObjectCount(), 0u);
}

TEST(CompositeSubscription, DisposesEverythingAndStaysUsable) {
  EventStream<int> stream;
  int calls = 0;
  platform::CompositeSubscription bag;
  stream.Subscribe([&](const int&) { ++calls; }).AddTo(bag);
  stream.Subscribe([&](const int&) { ++calls; }).AddTo(bag);
  stream.Emit(1);
  // Ends both subscriptions but not the bag. The count stays at the 2 from the first Emit, and the
  // one subscription added afterwards brings it to 3.
  bag.Dispose();
  stream.Emit(2);
  EXPECT_EQ(calls, 2);
  stream.Subscribe([&](const int&) { ++calls; }).AddTo(bag);
  stream.Emit(3);
  EXPECT_EQ(calls, 3);
}

TEST(EventStream, DeliversOnlyToCurrentSubscribers) {
  EventStream<std::string> stream;
  // A stream keeps no current value, unlike ObservableValue, so what was emitted before
  // subscribing is not replayed.
  stream.Emit("before");
  std::vector<std::string> seen;
  Subscription s = stream.AsObservable().Subscribe([&](const std::string& v) { seen.push_back(v); });
  stream.Emit("during");
  s.Dispose();
  stream.Emit("after");
  EXPECT_EQ(seen, (std::vector<std::string>{"during"}));
}

TEST(ObservableList, ElementWritesReportIndexOldAndNew) {
  // Four slots, all holding -1.
  platform::ObservableList<int> slots(4, -1);
  // The three kinds of event go into one vector, so their order relative to each other is checked
  // too.
  std::vector<std::string> events;
  Subscription r = slots.ObserveReplace().Subscribe([&](const platform::ListReplaceEvent<int>& e) {
    events.push_back("set " + std::to_string(e.index) + ": " + std::to_string(e.oldValue) + " -> " +
                     std::to_string(e.newValue));
  });
  Subscription a = slots.ObserveAdd().Subscribe([&](const platform::ListAddEvent<int>& e) {
    events.push_back("add " + std::to_string(e.index) + ": " + std::to_string(e.value));
  });
  Subscription d = slots.ObserveRemove().Subscribe([&](const platform::ListRemoveEvent<int>& e) {
    events.push_back("remove " + std::to_string(e.index) + ": " + std::to_string(e.value));
  });
  slots.Set(2, 7);
  slots.Set(2, 7);  // a write is reported even when it changes nothing
  // Reported at index 4, the position the new element takes after the four existing ones.
  slots.Add(9);
  // The event carries the removed value, which could no longer be read from the list. The later
  // elements move down by one, so the 7 written at index 2 is found at index 1 below.
  slots.RemoveAt(0);
  EXPECT_EQ(events, (std::vector<std::string>{"set 2: -1 -> 7", "set 2: 7 -> 7", "add 4: 9",
                                              "remove 0: -1"}));
  EXPECT_EQ(slots.Count(), 4u);
  EXPECT_EQ(slots[1], 7);
}

}  // namespace
