// The stage solver on each shipped stage, searching in forked copies of the started stage,
// beside its baseline: the same search reaching every state by replaying its way from the
// start in a fresh World, action by action. Both run on one core (the forked copies run one
// at a time). After the usual table the program prints, per stage, the states per second of
// each and the baseline's time divided by the solver's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/benchkit/RatioReporter.h"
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

}  // namespace

int main(int argc, char** argv) {
  return benchkit::RunWithRatios(argc, argv, [](const benchkit::TimeKeeper& times) {
    std::printf("Replaying every way from the start / the forked search:\n");
    for (const char* stage : {"1", "2", "3"}) {
      const std::string suffix = std::string("/") + stage + "/real_time";
      benchkit::PrintRatio(times, "ReplayedSearch" + suffix, "ForkedSearch" + suffix, std::string("stage ") + stage);
    }
  });
}
