/*
 * Carries out the solve and graph commands from parsed Options. RunSolve and CheckStagesClear
 * choose stages and limits alike and call SolveStage for each stage in turn; the first prints
 * reports and scripts and returns an exit code, the second adds problems to a content report. Both
 * accept a clear only if its script passed when played again. RunGraph does no search: it reads a
 * stage template into a StageModel, writes DOT text and has the dot program draw it when that is
 * installed.
 */
#include "app/StageTools.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/AuthoringChecks.h"
#include "app/EventGraph.h"
#include "app/GameSetup.h"
#include "app/StageModel.h"
#include "app/StageSolver.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/World.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// Must name the same file as ContentName, which gives the path relative to the content folder for
// messages.
fs::path StageTemplateFile(const fs::path& contentDir, int stage) {
  return contentDir / "resources" / "Prefabs" / "Stage" / ("Stage" + std::to_string(stage) + ".json");
}

/// `out` for one of several stages: "clear.json" -> "clear-2.json".
fs::path OutFor(const fs::path& out, int stage, bool several) {
  // Without the number, each stage's script would overwrite the one before. The folder is kept,
  // and a name without an extension simply ends in the number: "clear" becomes "clear-2".
  if (!several) return out;
  return out.parent_path() / (out.stem().string() + "-" + std::to_string(stage) + out.extension().string());
}

// Comments in the JSON are accepted. Parsing without exceptions yields a discarded value on a
// syntax error, which becomes an error result here.
platform::Result<nlohmann::json> ReadJson(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return platform::MakeError("cannot open '" + file.string() + "'");
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (doc.is_discarded()) return platform::MakeError("'" + file.string() + "' is not valid JSON (--validate says where)");
  return doc;
}

/// The stage file as --validate names files: relative to the content folder.
std::string ContentName(int stage) { return "resources/Prefabs/Stage/Stage" + std::to_string(stage) + ".json"; }

/// `text` as one word of a POSIX shell command line.
std::string ShellWord(const std::string& text) {
  // Inside single quotes the shell treats only the quote itself as special, so each one closes the
  // word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// `name` goes into the command unquoted, so it must be a plain program name. The shell's exit code
// 0 means it was found.
bool HasProgram(const char* name) {
  const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool WriteText(const fs::path& file, const std::string& text) {
  std::ofstream stream(file, std::ios::binary);
  stream << text;
  // A stream that could not be opened is already in a failed state and ignores the write, so this
  // test covers a failed open as well.
  return static_cast<bool>(stream);
}

}  // namespace

std::vector<int> StageNumbers(const fs::path& contentDir) {
  std::vector<int> stages;
  // Numbers must follow on without a gap: with templates 1, 2 and 4 the result is {1, 2}.
  for (int n = 1; fs::exists(StageTemplateFile(contentDir, n)); ++n) stages.push_back(n);
  return stages;
}

int RunSolve(const Options& options) {
  const bool all = options.solveStage == kAllStages;
  // A single requested stage is not looked up here, so the list can be empty only when all were
  // asked for; a bad number shows up as a failure of SolveStage.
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
      // Bad input ends the whole command, so later stages are not searched and 2 replaces a 1 set
      // by an earlier stage.
      return 2;
    }
    std::fputs(DescribeReport(*report).c_str(), stdout);
    // A clear counts once its script has been seen to pass: that is the proof.
    if (!report->cleared || !report->scriptProblem.empty()) {
      exitCode = 1;
      // A clear whose script did not pass goes on and is still written out, though the exit code
      // stays 1; without a clear there is no script to write.
      if (!report->cleared) continue;
    }
    const std::string script = report->clearScript.dump(1) + "\n";
    if (options.out.empty()) {
      std::printf("clearing play script:\n%s", script.c_str());
    } else {
      // Goes by how many stages there are, so asking for all of them with only one template keeps
      // the given name.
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

// Unlike RunSolve, it carries on after a stage that cannot be searched. Each stage adds at most
// one problem.
void CheckStagesClear(const Options& options, ContentReport& report) {
  const bool all = options.solveStage == kAllStages;
  const std::vector<int> stages = all ? StageNumbers(options.contentDir) : std::vector<int>{options.solveStage};
  for (int stage : stages) {
    const SolveLimits limits{options.maxStates, options.maxSeconds};
    auto solved = SolveStage(options.contentDir, stage, limits, CanFork() ? SolveStrategy::Fork : SolveStrategy::Replay);
    if (!solved) {
      report.problems.push_back(ContentName(stage) + ": the stage cannot be searched: " + solved.Message());
      continue;
    }
    if (solved->cleared && solved->scriptProblem.empty()) continue;
    if (solved->cleared) {
      report.problems.push_back(ContentName(stage) + ": the clearing play script the search found did not pass when " +
                                "played again (" + solved->scriptProblem +
                                "); the stage depends on something its state does not show");
      continue;
    }
    auto doc = ReadJson(StageTemplateFile(options.contentDir, stage));
    // If the template cannot be read, an empty object stands in, so the missing clear is still
    // reported.
    report.problems.push_back(NoClearProblem(doc ? *doc : nlohmann::json::object(), ContentName(stage), *solved));
  }
}

int RunGraph(const Options& options) {
  const int stage = options.graphStage;
  auto doc = ReadJson(StageTemplateFile(options.contentDir, stage));
  if (!doc) {
    std::fprintf(stderr, "hakoniwa: --graph %d: %s\n", stage, doc.Message().c_str());
    return 2;
  }
  // No scene is loaded: the World is there for its component registry, which decides what types
  // count as logic, and it must outlive the reference taken from it.
  platform::World world;
  RegisterAll(world);
  const auto& registry = world.Service<platform::ComponentRegistry>();
  const StageModel model = ReadStageModel(*doc, [&](const std::string& type) { return IsLogicType(registry, type); });
  const std::string dot = EventGraphDot(model, "Stage" + std::to_string(stage));
  // Only the DOT text goes to standard output, so it can be piped on; no picture is drawn in this
  // case.
  if (options.out.empty()) {
    std::fputs(dot.c_str(), stdout);
    return 0;
  }
  const fs::path file = options.out;
  if (!WriteText(file, dot)) {
    std::fprintf(stderr, "hakoniwa: cannot write '%s'\n", file.string().c_str());
    return 2;
  }
  std::printf("event graph written to %s\n", file.string().c_str());
  if (!HasProgram("dot")) {
    std::printf("no SVG: the dot program (package graphviz) is not installed\n");
    // A missing dot program is no failure, because the graph itself has been written.
    return 0;
  }
  fs::path svg = file;
  // graph.dot gives graph.svg in the same folder.
  svg.replace_extension(".svg");
  const std::string command = "dot -Tsvg " + ShellWord(file.string()) + " -o " + ShellWord(svg.string());
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "hakoniwa: dot could not draw '%s'\n", file.string().c_str());
    return 2;
  }
  std::printf("picture written to %s\n", svg.string().c_str());
  return 0;
}

}  // namespace app
