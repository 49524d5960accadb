// Notifications per second of an ObservableValue with 1, 10 and 100 subscribers, each beside
// its baseline: a plain loop calling the same number of std::function callbacks. After the
// usual table the program prints the time of each case divided by its baseline's.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/benchkit/RatioReporter.h"
#include "platform/rx/ObservableValue.h"

namespace {

// Every subscriber does the same small piece of work, so the two sides differ only in how
// the callbacks are reached.
void ObservableValueNotify(benchmark::State& state) {
  const auto subscribers = static_cast<int>(state.range(0));
  platform::ObservableValue<int> value(0);
  int64_t sink = 0;
  std::vector<platform::Subscription> subscriptions;
  for (int i = 0; i < subscribers; ++i) {
    subscriptions.push_back(value.Subscribe([&sink](const int& v) { sink += v; }));
  }
  int next = 1;
  for (auto _ : state) {
    value = next++;  // always a change, so always a notification
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations());
}

void PlainCallbackLoop(benchmark::State& state) {
  const auto subscribers = static_cast<size_t>(state.range(0));
  int64_t sink = 0;
  std::vector<std::function<void(const int&)>> callbacks(subscribers, [&sink](const int& v) { sink += v; });
  int current = 0;
  int next = 1;
  for (auto _ : state) {
    const int v = next++;
    if (v == current) continue;  // the same change test the value makes
    current = v;
    for (const auto& callback : callbacks) callback(v);
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(ObservableValueNotify)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(PlainCallbackLoop)->Arg(1)->Arg(10)->Arg(100);

}  // namespace

int main(int argc, char** argv) {
  return benchkit::RunWithRatios(argc, argv, [](const benchkit::TimeKeeper& times) {
    std::printf("ObservableValue notification time / plain std::function loop time:\n");
    for (const char* n : {"1", "10", "100"}) {
      benchkit::PrintRatio(times, std::string("ObservableValueNotify/") + n, std::string("PlainCallbackLoop/") + n,
                           std::string(n) + " subscribers");
    }
  });
}
