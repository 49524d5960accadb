// Stream operators: Where, DistinctUntilChanged, TakeWhile, ThrottleFirst.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rx/EventStream.h"
#include "platform/rx/ObservableValue.h"
#include "tests/platform/rx/RxFixture.h"

using platform::EventStream;
using platform::ObservableValue;
using platform::Subscription;
using platform::TimeKind;
using platform::Unit;

namespace {

TEST(Operators, WhereAndDistinctUntilChangedFilterPerSubscription) {
  EventStream<int> numbers;
  std::vector<int> evens;
  std::vector<int> changes;
  Subscription a = numbers.AsObservable().Where([](const int& v) { return v % 2 == 0; })
                       .Subscribe([&](const int& v) { evens.push_back(v); });
  Subscription b = numbers.AsObservable().DistinctUntilChanged().Subscribe(
      [&](const int& v) { changes.push_back(v); });
  // DistinctUntilChanged compares with the value just before, not with all earlier ones. The
  // repeated 2 and 3 are dropped, but the final 2 passes because it follows a 4.
  for (int v : {1, 2, 2, 3, 3, 4, 2}) numbers.Emit(v);
  EXPECT_EQ(evens, (std::vector<int>{2, 2, 4, 2}));
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 3, 4, 2}));
  // A new subscription starts its own memory of the last value.
  std::vector<int> fresh;
  Subscription c = numbers.AsObservable().DistinctUntilChanged().Subscribe(
      [&](const int& v) { fresh.push_back(v); });
  // For b this repeats its last value, 2. The new subscription has no last value to compare with,
  // so its first one passes.
  numbers.Emit(2);
  EXPECT_EQ(fresh, (std::vector<int>{2}));
  EXPECT_EQ(changes.back(), 2);
}

TEST(Operators, SelectMapsValues) {
  EventStream<int> numbers;
  std::vector<std::string> seen;
  Subscription s = numbers.AsObservable()
                       .Select([](const int& v) { return std::to_string(v * 10); })
                       .Subscribe([&](const std::string& v) { seen.push_back(v); });
  numbers.Emit(4);
  EXPECT_EQ(seen, (std::vector<std::string>{"40"}));
}

TEST(Operators, TakeWhileCompletesOnceAtTheFirstFailingValueWithoutDeliveringIt) {
  EventStream<int> numbers;
  std::vector<std::string> seen;
  Subscription s = numbers.AsObservable()
                       .TakeWhile([](const int& v) { return v < 3; })
                       .Subscribe([&](const int& v) { seen.push_back(std::to_string(v)); },
                                  [&] { seen.push_back("done"); });
  // The 3 ends the stream. The 1 after it would satisfy the condition again, but completion is
  // final, so it is neither delivered nor followed by a second "done".
  for (int v : {1, 2, 3, 1, 5}) numbers.Emit(v);
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "done"}));
  // It let go of its source.
  EXPECT_EQ(numbers.SubscriberCount(), 0u);
}

TEST(Operators, TakeWhileCanCompleteInsideSubscribeOnTheCurrentValue) {
  ObservableValue<int> distance(0);
  int completions = 0;
  int delivered = 0;
  // Subscribing delivers the current 0 at once and the condition fails on it, so the stream
  // completes before Subscribe has returned. The operator must still let go of the source although
  // the source's subscription was not yet in its hands.
  Subscription s = distance.AsObservable()
                       .TakeWhile([](const int& d) { return d > 0; })
                       .Subscribe([&](const int&) { ++delivered; }, [&] { ++completions; });
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(distance.SubscriberCount(), 0u);
  // 4 would pass the condition, so a delivery here would mean that the finished subscription was
  // still attached.
  distance = 4;
  EXPECT_EQ(delivered, 0);
}

// One run of clicks against a half-second window. clickFrames must be in ascending order and not
// empty, because its last entry decides how many frames are stepped.
struct ThrottleCase {
  const char* name;
  TimeKind kind;
  float timeScale;
  std::vector<int> clickFrames;  // frames are 0.1 s apart
  std::vector<int> passedFrames;
};

void PrintTo(const ThrottleCase& c, std::ostream* os) { *os << c.name; }

const ThrottleCase kThrottleCases[] = {
    {"ClickOnePointThreeAfterIsDroppedOnePointSixAfterPasses", TimeKind::Scaled, 1, {1, 4, 7}, {1, 7}},
    {"DroppedClicksDoNotExtendTheWindow", TimeKind::Scaled, 1, {1, 3, 5, 6}, {1, 6}},
    {"ExactlyTheWindowLaterPasses", TimeKind::Scaled, 1, {1, 6, 8, 11}, {1, 6, 11}},
    {"PausedGameTimeKeepsTheWindowClosed", TimeKind::Scaled, 0, {1, 7, 20}, {1}},
    {"UnscaledWindowIgnoresThePause", TimeKind::Unscaled, 0, {1, 4, 7}, {1, 7}},
};

class Throttle : public rx_test::RxFixture, public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(Throttle, FirstClickPassesAndLaterOnesWithinHalfASecondAreDropped) {
  const ThrottleCase& c = GetParam();
  // Set before the first step, so the whole run goes at this scale.
  world().GetTime().SetTimeScale(c.timeScale);
  EventStream<Unit> clicks;
  std::vector<int> passed;
  Subscription s = clicks.AsObservable().ThrottleFirst(world(), 0.5, c.kind).Subscribe([&](const Unit&) {
    passed.push_back(static_cast<int>(Frame()));
  });
  for (int frame = 1; frame <= c.clickFrames.back(); ++frame) {
    // Stepping comes before emitting, so a click listed for frame n sees that frame's time and
    // number.
    Step();
    for (int click : c.clickFrames) {
      if (click == frame) clicks.Emit();
    }
  }
  EXPECT_EQ(passed, c.passedFrames);
}

INSTANTIATE_TEST_SUITE_P(Operators, Throttle, ::testing::ValuesIn(kThrottleCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
