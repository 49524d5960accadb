#include "app/StageTools.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "app/StageSolver.h"

namespace app {

namespace fs = std::filesystem;

namespace {

fs::path StageTemplateFile(const fs::path& contentDir, int stage) {
  return contentDir / "resources" / "Prefabs" / "Stage" / ("Stage" + std::to_string(stage) + ".json");
}

/// `out` for one of several stages: "clear.json" -> "clear-2.json".
fs::path OutFor(const fs::path& out, int stage, bool several) {
  if (!several) return out;
  return out.parent_path() / (out.stem().string() + "-" + std::to_string(stage) + out.extension().string());
}

bool WriteText(const fs::path& file, const std::string& text) {
  std::ofstream stream(file, std::ios::binary);
  stream << text;
  return static_cast<bool>(stream);
}

}  // namespace

std::vector<int> StageNumbers(const fs::path& contentDir) {
  std::vector<int> stages;
  for (int n = 1; fs::exists(StageTemplateFile(contentDir, n)); ++n) stages.push_back(n);
  return stages;
}

int RunSolve(const Options& options) {
  const bool all = options.solveStage == kAllStages;
  const std::vector<int> stages = all ? StageNumbers(options.contentDir) : std::vector<int>{options.solveStage};
  if (stages.empty()) {
    std::fprintf(stderr, "hakoniwa: no stage templates under '%s'\n", options.contentDir.c_str());
    return 2;
  }
  int exitCode = 0;
  for (int stage : stages) {
    const SolveLimits limits{options.maxStates, options.maxSeconds};
    auto progress = [stage](size_t states, size_t waiting, size_t depth) {
      std::fprintf(stderr, "solving stage %d: %zu states, %zu waiting, %zu actions deep\n", stage, states, waiting,
                   depth);
    };
    auto report = SolveStage(options.contentDir, stage, limits, CanFork() ? SolveStrategy::Fork : SolveStrategy::Replay,
                             progress);
    if (!report) {
      std::fprintf(stderr, "hakoniwa: --solve %d: %s\n", stage, report.Message().c_str());
      return 2;
    }
    std::fputs(DescribeReport(*report).c_str(), stdout);
    if (!report->cleared) {
      exitCode = 1;
      continue;
    }
    const std::string script = report->clearScript.dump(1) + "\n";
    if (options.out.empty()) {
      std::printf("clearing play script:\n%s", script.c_str());
    } else {
      const fs::path file = OutFor(options.out, stage, stages.size() > 1);
      if (!WriteText(file, script)) {
        std::fprintf(stderr, "hakoniwa: cannot write '%s'\n", file.string().c_str());
        return 2;
      }
      std::printf("clearing play script written to %s\n", file.string().c_str());
    }
  }
  return exitCode;
}

int RunGraph(const Options& options) {
  std::fprintf(stderr, "hakoniwa: --graph %d: not there yet\n", options.graphStage);
  return 2;
}

}  // namespace app
