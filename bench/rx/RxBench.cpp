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

/// Prints the usual table and keeps each case's time per iteration for the ratios: the
/// median when the cases are repeated (--benchmark_repetitions), else the single run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        m_times[name] = run.GetAdjustedRealTime();
        m_fromMedian[name] = true;
      } else if (run.run_type == Run::RT_Iteration && !m_fromMedian[name]) {
        m_times[name] = run.GetAdjustedRealTime();
      }
    }
  }
  void PrintRatios() const {
    std::printf("\nObservableValue notification time / plain std::function loop time:\n");
    for (const char* n : {"1", "10", "100"}) {
      auto a = m_times.find(std::string("ObservableValueNotify/") + n);
      auto b = m_times.find(std::string("PlainCallbackLoop/") + n);
      if (a == m_times.end() || b == m_times.end() || b->second <= 0.0) continue;
      std::printf("  %3s subscribers: %.2fx\n", n, a->second / b->second);
    }
  }

 private:
  std::map<std::string, double> m_times;
  std::map<std::string, bool> m_fromMedian;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
