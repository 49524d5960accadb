// Observable values: change-only notification, current value on subscribe, and the
// re-entrancy rules (nested changes, subscribing and disposing during a notification).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rx/ObservableValue.h"

using platform::ObservableValue;
using platform::Subscription;
using Calls = std::vector<std::string>;

namespace {

// Fixture with one value and a shared log. Subscribing already logs the current value, so tests
// that care about later changes clear the log once their subscribers are in place.
class ValueNotifications : public ::testing::Test {
 protected:
  /// A subscriber that records "<name><value>" and then runs `react`.
  Subscription Record(const std::string& name, std::function<void(int)> react = {}) {
    return value.Subscribe([this, name, react](const int& v) {
      // Logged before react runs, so an outer delivery stands ahead of whatever nested deliveries
      // react sets off.
      calls.push_back(name + std::to_string(v));
      if (react) react(v);
    });
  }

  ObservableValue<int> value{0};
  Calls calls;
};

TEST_F(ValueNotifications, SubscribeDeliversTheCurrentValueThenOnlyChanges) {
  value = 5;
  Subscription a = Record("a");
  EXPECT_EQ(calls, (Calls{"a5"}));
  // Equal to the value already held, so nobody is told. The same holds for the second 7 below:
  // assignment and SetValue share the change check.
  value = 5;
  value.SetValue(7);
  value = 7;
  EXPECT_EQ(calls, (Calls{"a5", "a7"}));
  EXPECT_EQ(value.Value(), 7);
}

TEST_F(ValueNotifications, ANestedChangeReachesEverySubscriberBeforeTheOuterOneGoesOn) {
  Subscription a = Record("a");
  Subscription b = Record("b", [this](int v) {
    // Runs in the middle of the walk for 1, after a and b but before c. The nested walk for 2
    // visits a, b and c in full, then the outer walk resumes and hands c its 1. So c hears 2
    // before 1, and the last value a subscriber was given need not be the current one.
    if (v == 1) value = 2;
  });
  Subscription c = Record("c");
  calls.clear();
  value = 1;
  // The outer notification finishes with its own value after the nested one.
  EXPECT_EQ(calls, (Calls{"a1", "b1", "a2", "b2", "c2", "c1"}));
  EXPECT_EQ(value.Value(), 2);
}

TEST_F(ValueNotifications, ASubscriberAddedDuringANotificationGetsTheCurrentValueOnly) {
  Subscription late;
  Subscription a = Record("a", [&](int v) {
    // The new subscriber gets 1 at once from Subscribe. The walk in progress must not visit it as
    // well, or "late1" would appear twice.
    if (v == 1) late = Record("late");
  });
  Subscription b = Record("b");
  calls.clear();
  value = 1;
  EXPECT_EQ(calls, (Calls{"a1", "late1", "b1"}));
  calls.clear();
  value = 2;
  // From the next change on it takes part like the others, after b because it subscribed later.
  EXPECT_EQ(calls, (Calls{"a2", "b2", "late2"}));
}

TEST_F(ValueNotifications, ADisposedSubscriberHearsNothingMoreEvenLaterInTheSameWalk) {
  // Declared ahead of the subscribers so that the callbacks below can dispose them by reference.
  Subscription b;
  Subscription c;
  Subscription a = Record("a", [&](int v) {
    if (v == 1) b.Dispose();
  });
  b = Record("b");
  // c disposes itself, then changes the value: the nested change must not reach it.
  c = Record("c", [&](int v) {
    if (v != 2) return;
    // Disposing before the assignment matters: the nested walk for 3 then reaches a and d but not
    // c. Afterwards the outer walk goes on to d with 2, which gives a2, c2, a3, d3, d2.
    c.Dispose();
    value = 3;
  });
  Subscription d = Record("d");
  calls.clear();
  value = 1;
  EXPECT_EQ(calls, (Calls{"a1", "c1", "d1"}));
  calls.clear();
  value = 2;
  EXPECT_EQ(calls, (Calls{"a2", "c2", "a3", "d3", "d2"}));
  // Only a and d remain, so disposed subscribers are also dropped from the count.
  EXPECT_EQ(value.SubscriberCount(), 2u);
}

TEST_F(ValueNotifications, AChangeInsideTheSubscribeDeliveryReachesTheNewSubscriber) {
  Subscription a = Record("a");
  Subscription b = Record("b", [this](int v) {
    // This runs during the first delivery, before Subscribe has returned. The expected "b1" means
    // that b must be registered before it is given the current value; otherwise it would miss this
    // change and be left at 0.
    if (v == 0) value = 1;
  });
  EXPECT_EQ(calls, (Calls{"a0", "b0", "a1", "b1"}));
}

TEST(ObservableValueLifetime, SubscriptionsAndSourcesMayOutliveEachOther) {
  auto source = std::make_unique<ObservableValue<int>>(1);
  Calls calls;
  Subscription kept = source->Subscribe([&](const int& v) { calls.push_back(std::to_string(v)); });
  // The view shares the state of the value, not the object itself, and goes on working after the
  // source is destroyed.
  platform::ReadOnlyObservableValue<int> view = source->AsReadOnly();
  // A subscriber that drops the source: the walk in progress finishes safely.
  Subscription dropper = source->Subscribe([&](const int& v) {
    if (v == 2) source.reset();
  });
  Subscription after = view.Subscribe([&](const int& v) { calls.push_back("after" + std::to_string(v)); });
  calls.clear();
  // The dropper destroys the ObservableValue while its SetValue is still running. The rest of the
  // walk must not depend on that object, since "after2" is still expected.
  source->SetValue(2);
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(calls, (Calls{"2", "after2"}));
  EXPECT_EQ(view.Value(), 2);
  // Disposing comes after the source is gone, the opposite order to the usual one.
  kept.Dispose();
  // A new subscription through the view still gets the last value, 2, at once.
  Subscription late = view.AsObservable().Subscribe([&](const int& v) { calls.push_back("late" + std::to_string(v)); });
  EXPECT_EQ(calls.back(), "late2");
}

TEST(ObservableValueMove, TheMovedToValueKeepsTheSubscribers) {
  ObservableValue<int> first(3);
  std::vector<int> seen;
  Subscription s = first.Subscribe([&](const int& v) { seen.push_back(v); });
  // The subscriber list moves along with the value: 4 written to second reaches s, while 9 written
  // to the emptied first reaches nobody.
  ObservableValue<int> second(std::move(first));
  second = 4;
  first = 9;
  EXPECT_EQ(seen, (std::vector<int>{3, 4}));
  EXPECT_EQ(second.Value(), 4);
}

}  // namespace
