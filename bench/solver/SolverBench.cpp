// The stage solver on each shipped stage, searching in forked copies of the started stage,
// beside its baseline: the same search reaching every state by replaying its way from the
// start in a fresh World, action by action. Both run on one core (the forked copies run one
// at a time). After the usual table the program prints, per stage, the states per second of
// each and the baseline's time divided by the solver's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "app/StageSolver.h"

namespace {

void Solve(benchmark::State& state, app::SolveStrategy strategy) {
  const int stage = static_cast<int>(state.range(0));
  size_t states = 0;
  size_t played = 0;
  for (auto _ : state) {
    auto report = app::SolveStage(HAKONIWA_CONTENT_DIR, stage, {}, strategy);
    if (!report || !report->cleared) {
      state.SkipWithError("the stage was not cleared");
      return;
    }
    states = report->states;
    played = report->actionsPlayed;
  }
  state.counters["states"] = static_cast<double>(states);
  state.counters["actions"] = static_cast<double>(played);
  state.counters["states/s"] =
      benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsIterationInvariantRate);
}

void ForkedSearch(benchmark::State& state) { Solve(state, app::SolveStrategy::Fork); }
void ReplayedSearch(benchmark::State& state) { Solve(state, app::SolveStrategy::Replay); }

BENCHMARK(ReplayedSearch)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ForkedSearch)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Prints the usual table and keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  void PrintRatios() const {
    std::printf("\n");
    for (int stage = 1; stage <= 3; ++stage) {
      const std::string suffix = "/" + std::to_string(stage) + "/real_time";
      const auto replayed = m_times.find("ReplayedSearch" + suffix);
      const auto forked = m_times.find("ForkedSearch" + suffix);
      if (replayed == m_times.end() || forked == m_times.end() || forked->second <= 0) continue;
      std::printf("stage %d: replaying every way from the start takes %.2fx the forked search's time\n", stage,
                  replayed->second / forked->second);
    }
  }

 private:
  std::map<std::string, double> m_times;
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
