#pragma once
// Every bench here measures a case against a baseline in the same run and prints the ratio.
// TimeKeeper prints Google Benchmark's usual table and keeps each case's real time per
// iteration (the median when the cases are repeated with --benchmark_repetitions, else the
// single run), so a bench's main only says which ratios it prints:
//
//   int main(int argc, char** argv) {
//     return benchkit::RunWithRatios(argc, argv, [](const benchkit::TimeKeeper& times) {
//       benchkit::PrintRatio(times, "Ours/100", "Baseline/100", "ours / baseline (100 things)");
//     });
//   }

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace benchkit {

class TimeKeeper : public benchmark::ConsoleReporter {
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

  /// Real time per iteration of the case named as the table prints it ("Case/10/real_time").
  std::optional<double> Time(const std::string& name) const {
    auto it = m_times.find(name);
    return it == m_times.end() ? std::nullopt : std::optional<double>(it->second);
  }
  /// Time(a) / Time(b), when both ran and b took any time.
  std::optional<double> Ratio(const std::string& a, const std::string& b) const {
    auto ta = Time(a);
    auto tb = Time(b);
    if (!ta || !tb || *tb <= 0.0) return std::nullopt;
    return *ta / *tb;
  }

 private:
  std::map<std::string, double> m_times;
  std::map<std::string, bool> m_fromMedian;
};

/// Prints "  <label>: 1.23x" when both cases ran; nothing otherwise (a filtered run).
inline void PrintRatio(const TimeKeeper& times, const std::string& a, const std::string& b, const std::string& label) {
  if (auto ratio = times.Ratio(a, b)) std::printf("  %s: %.2fx\n", label.c_str(), *ratio);
}

/// Runs the benchmarks the command line selects, then `printRatios` with their times.
inline int RunWithRatios(int argc, char** argv, const std::function<void(const TimeKeeper&)>& printRatios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TimeKeeper times;
  benchmark::RunSpecifiedBenchmarks(&times);
  std::printf("\n");
  printRatios(times);
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchkit
