/*
 * Searches one stage breadth first: SolveStage starts a StageRun, hands it to StageSearch and
 * expands waiting states until none is left or a limit is reached. An expander turns the actions
 * leading to a state into Outcomes, and StageSearch keeps those with a new key as Nodes linked to
 * their parents, so a way can be rebuilt from an index. The started run must stay at the stage's
 * start in this process, since forked children copy it and the script takes its opening steps from
 * it. A clear becomes a play script that CheckScript plays on a fresh World before the report is
 * returned.
 */
#include "app/StageSolver.h"

#include "app/FrameClock.h"
#include "app/GameSetup.h"
#include "app/PlayScript.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <optional>
#include <unordered_map>

#if defined(__unix__) || defined(__APPLE__)
#if !defined(__EMSCRIPTEN__)
// Emscripten is excluded separately because it can pass the unix test without offering a working
// fork. Where the macro stays undefined, each #if on it reads it as 0 and only replaying is built.
#define HAKONIWA_SOLVER_FORKS 1
#include <sys/wait.h>
#include <unistd.h>
#endif
#endif

namespace app {

using nlohmann::json;
using GameStatus = game::IngameManager::GameStatus;

namespace {

/// What one action from a state led to.
struct Outcome {
  StageAction action;
  // Script steps that Apply appended for this one action; ScriptTo later joins them along the way
  // to a clear.
  json steps = json::array();
  std::string key;
  GameStatus status = GameStatus::PLAY;
  std::string ending;
};

// Carries an Outcome across the pipe. A compact dump() escapes newlines inside strings, so the one
// the writer appends can serve as the record separator.
[[maybe_unused]] json OutcomeToJson(const Outcome& o) {
  return {{"action", o.action.ToJson()}, {"steps", o.steps}, {"key", o.key},
          {"status", static_cast<int>(o.status)}, {"ending", o.ending}};
}

// Mirrors OutcomeToJson: at() throws on a missing field, so a field renamed in one must be renamed
// in the other.
[[maybe_unused]] Outcome OutcomeFromJson(const json& j) {
  Outcome o;
  o.action = StageAction::FromJson(j.at("action"));
  o.steps = j.at("steps");
  o.key = j.at("key").get<std::string>();
  o.status = static_cast<GameStatus>(j.at("status").get<int>());
  o.ending = j.at("ending").get<std::string>();
  return o;
}

// Changes `run`, which must stand at the parent state beforehand. Key, status and ending are read
// after Apply because they describe the state the action led to.
Outcome Play(StageRun& run, const StageAction& action) {
  Outcome o;
  o.action = action;
  run.Apply(action, o.steps);
  o.key = run.StateKey();
  o.status = run.Status();
  o.ending = run.EndingLabel();
  return o;
}

/// Expands states by replaying: a fresh World for the list of actions and one per action.
class ReplayExpander {
 public:
  ReplayExpander(std::filesystem::path contentDir, int stage) : m_contentDir(std::move(contentDir)), m_stage(stage) {}

  // Starts one run only to list the actions, then a new one per action, because Play leaves a run
  // past the state. With 3 actions in the path and 4 to try, `played` grows by 3 + 4 * (3 + 1) =
  // 19; ForkExpander counts 3 + 4 = 7 for the same state.
  std::vector<Outcome> Expand(const std::vector<StageAction>& path, size_t& played) {
    std::vector<Outcome> outcomes;
    auto at = Reach(path, played);
    if (!at) return outcomes;
    for (const StageAction& action : (*at)->Actions()) {
      auto run = Reach(path, played);
      if (!run) break;
      outcomes.push_back(Play(**run, action));
      ++played;
    }
    return outcomes;
  }

 private:
  std::optional<std::unique_ptr<StageRun>> Reach(const std::vector<StageAction>& path, size_t& played) {
    auto run = StageRun::Start(m_contentDir, m_stage);
    if (!run) return std::nullopt;
    // The steps of the way are dropped, since the nodes along it already hold them.
    json ignored = json::array();
    for (const StageAction& a : path) run.Value()->Apply(a, ignored);
    played += path.size();
    return std::move(run.Value());
  }

  std::filesystem::path m_contentDir;
  int m_stage;
};

#if HAKONIWA_SOLVER_FORKS
/// Expands states in forked copies of the started stage: a child plays the way to the state,
/// then forks a grandchild per action, which plays it and writes what it led to on a pipe.
class ForkExpander {
 public:
  explicit ForkExpander(StageRun& start) : m_start(start) {}

  // Gives nullopt when the pipe, the fork, the child or a record fails, and leaves `played`
  // untouched then, so the caller can replay the same state without counting it twice.
  std::optional<std::vector<Outcome>> Expand(const std::vector<StageAction>& path, size_t& played) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
      close(fds[0]);
      close(fds[1]);
      return std::nullopt;
    }
    if (child == 0) {
      close(fds[0]);
      RunChild(path, fds[1]);  // never returns
    }
    // The parent must give up its write end: read reports the end of the pipe only once no process
    // holds one open, so keeping it would block the loop below forever.
    close(fds[1]);
    std::string text;
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    // Reading to the end comes before waitpid. The other way round, a child with more output than
    // the pipe holds would block in write while the parent waited for it.
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A failed child discards even the records already received, because a partial list would pass
    // for the state's full set of actions.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;

    std::vector<Outcome> outcomes;
    size_t begin = 0;
    while (begin < text.size()) {
      const size_t end = text.find('\n', begin);
      // If no newline follows, `end` is npos and substr stops at the end of the text, so an
      // unterminated last record is still parsed before the loop breaks.
      const json line = json::parse(text.substr(begin, end - begin), nullptr, false);
      if (line.is_discarded()) return std::nullopt;
      outcomes.push_back(OutcomeFromJson(line));
      if (end == std::string::npos) break;
      begin = end + 1;
    }
    played += path.size() + outcomes.size();
    return outcomes;
  }

 private:
  // write may accept only part of the text, so the loop continues from `done`; a call interrupted
  // by a signal is repeated.
  static bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // Runs in the child, where Apply changes the child's own copy of the started stage and leaves
  // the parent's alone. It leaves through _exit, so neither destructors nor exit handlers
  // inherited from the parent run here, and buffered output is not flushed a second time.
  [[noreturn]] void RunChild(const std::vector<StageAction>& path, int out) {
    json ignored = json::array();
    for (const StageAction& a : path) m_start.Apply(a, ignored);
    const std::vector<StageAction> actions = m_start.Actions();
    for (size_t i = 0; i < actions.size(); ++i) {
      const StageAction& action = actions[i];
      // The last action needs no copy of its own: nothing comes after it here.
      if (i + 1 == actions.size()) _exit(WriteAll(out, OutcomeToJson(Play(m_start, action)).dump() + "\n") ? 0 : 1);
      const pid_t grandchild = fork();
      if (grandchild < 0) _exit(1);
      if (grandchild == 0) {
        const bool written = WriteAll(out, OutcomeToJson(Play(m_start, action)).dump() + "\n");
        _exit(written ? 0 : 1);
      }
      // Waiting before the next fork keeps records from mixing on the shared pipe and keeps them
      // in the order of Actions(), the order ReplayExpander also uses.
      int status = 0;
      waitpid(grandchild, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) _exit(1);
    }
    // Reached only when the state offers no actions: the parent then reads empty text and returns
    // an empty list, which is a success and not a reason to replay.
    _exit(0);
  }

  StageRun& m_start;
};
#endif

// One distinct state in the search tree. The parent is an index rather than a pointer because the
// vector of nodes moves its elements as it grows; only the root has none.
struct Node {
  std::optional<size_t> parent;
  StageAction action;  // the action from the parent
  json steps = json::array();
  size_t depth = 0;
};

// Climbs from `index` to the root and reverses the result, leaving the root out because no action
// led to it. If node 5 has parent 2 and node 2 has the root as parent, 5 and 2 are collected and
// {2, 5} is returned; the root itself gives an empty way.
std::vector<size_t> WayTo(const std::vector<Node>& nodes, size_t index) {
  std::vector<size_t> way;
  for (std::optional<size_t> at = index; at && nodes[*at].parent; at = nodes[*at].parent) way.push_back(*at);
  return {way.rbegin(), way.rend()};
}

std::vector<StageAction> ActionsTo(const std::vector<Node>& nodes, size_t index) {
  std::vector<StageAction> actions;
  for (size_t i : WayTo(nodes, index)) actions.push_back(nodes[i].action);
  return actions;
}

// Joins the opening steps, the recorded steps of each node on the way and a last step expecting
// CLEAR, in playing order. `start` must still be the run the nodes were searched from.
json ScriptTo(const std::vector<Node>& nodes, size_t index, const StageRun& start) {
  json steps = start.OpeningSteps();
  for (size_t i : WayTo(nodes, index)) {
    for (const json& step : nodes[i].steps) steps.push_back(step);
  }
  steps.push_back({{"label", "the stage is cleared"}, {"expect", {{"status", "CLEAR"}}}});
  return {{"description", "A shortest way to clear stage " + std::to_string(start.Stage()) +
                              ", found by hakoniwa --solve " + std::to_string(start.Stage()) + "."},
          {"scene", "Main"},
          {"stage", start.Stage()},
          {"steps", steps}};
}

}  // namespace

// Goes through the script's text form, so the parser is exercised along with the play. The first
// stage to fail ends the check with its message, and the frame length is StageRun's own.
std::string CheckScript(const std::filesystem::path& contentDir, const json& script) {
  auto parsed = ParsePlayScript(script.dump(), "the clearing script");
  if (!parsed) return parsed.Message();
  platform::World world;
  if (auto prepared = PrepareWorld(world, contentDir); !prepared) return prepared.Message();
  world.Service<FrameClock>();
  if (auto loaded = world.LoadSceneNow(parsed->scene); !loaded) return loaded.Message();
  auto played = RunPlayScript(world, *parsed, StageRun::kFrameSeconds);
  return played ? std::string() : played.Message();
}

// Decided when the program is built, not by trying a fork; a fork that fails at run time is
// handled in StageSearch::Expand.
bool CanFork() {
#if HAKONIWA_SOLVER_FORKS
  return true;
#else
  return false;
#endif
}

namespace {

/// The breadth-first search over one stage's states, in the steps it takes.
class StageSearch {
 public:
  StageSearch(const std::filesystem::path& contentDir, StageRun& start, const SolveLimits& limits,
              SolveStrategy strategy)
      : m_start(start), m_limits(limits), m_strategy(strategy), m_replay(contentDir, start.Stage())
#if HAKONIWA_SOLVER_FORKS
        , m_forks(start)
#endif
  {
    // Seeds the root's key so that an action leading back to the start is dropped as a duplicate.
    // Every node has exactly one entry in m_seen, which is why its size serves as the count of
    // states.
    m_seen.emplace(start.StateKey(), 0);
  }

  bool Done() const { return m_waiting.empty(); }
  size_t States() const { return m_seen.size(); }
  size_t Waiting() const { return m_waiting.size(); }
  size_t Depth() const { return m_depth; }

  /// A limit reached, said as the report says it; empty while the search may go on.
  std::string LimitReached(double seconds) const {
    // Tested between expansions, so one expansion may carry the count past the limit: with a limit
    // of 100, a search at 99 states that finds 5 new ones stops at 104. The state limit is named
    // first when both are reached.
    if (m_seen.size() >= m_limits.maxStates) {
      return "stopped at the limit of " + std::to_string(m_limits.maxStates) + " states (set it with --max-states)";
    }
    if (seconds >= m_limits.maxSeconds) {
      char text[32];
      std::snprintf(text, sizeof text, "%g", m_limits.maxSeconds);
      return std::string("stopped at the time limit of ") + text + " s (set it with --max-seconds)";
    }
    return {};
  }

  /// Expand the next waiting state: every action from it, and what each led to.
  void ExpandNext(size_t& played) {
    // Taking from the front while Add appends at the back is what makes the search breadth first:
    // depths leave the queue in rising order, and the claim of shortest ways rests on that.
    const size_t index = m_waiting.front();
    m_waiting.pop_front();
    m_depth = m_nodes[index].depth;
    for (Outcome& o : Expand(ActionsTo(m_nodes, index), played)) Add(index, o);
  }

  /// The clear, the game-overs and their ways, into `report`.
  void Finish(SolveReport& report) const {
    // Also runs after a limit stopped the search, so what was found until then is still reported.
    report.states = m_seen.size();
    if (m_clear) {
      report.cleared = true;
      report.clearActions = ActionsTo(m_nodes, *m_clear);
      report.clearScript = ScriptTo(m_nodes, *m_clear, m_start);
    }
    for (const auto& [label, node] : m_endings) report.gameOvers.push_back({label, ActionsTo(m_nodes, node)});
  }

 private:
  std::vector<Outcome> Expand(const std::vector<StageAction>& path, size_t& played) {
#if HAKONIWA_SOLVER_FORKS
    if (m_strategy == SolveStrategy::Fork) {
      // A failed fork falls back to replaying for this state only; the next state tries to fork
      // again.
      if (auto forked = m_forks.Expand(path, played)) return std::move(*forked);
    }
#endif
    return m_replay.Expand(path, played);
  }

  /// A new state is kept; a clear or a game over ends its way, anything else waits its turn.
  void Add(size_t parent, Outcome& o) {
    // The way already kept for this key is at least as short, since states are found in order of
    // depth.
    if (m_seen.count(o.key)) return;
    const size_t child = m_nodes.size();
    m_seen.emplace(o.key, child);
    // The Node is built, and the parent's depth read, before push_back can move the vector's
    // storage.
    m_nodes.push_back({parent, o.action, std::move(o.steps), m_nodes[parent].depth + 1});
    if (o.status == GameStatus::CLEAR) {
      // A clear does not end the search: other states are still expanded, so that the game-overs
      // are collected too.
      if (!m_clear) m_clear = child;
    } else if (o.status == GameStatus::GAMEOVER) {
      const bool known = std::any_of(m_endings.begin(), m_endings.end(), [&](const auto& e) { return e.first == o.ending; });
      if (!known) m_endings.emplace_back(o.ending, child);
    } else {
      m_waiting.push_back(child);
    }
  }

  StageRun& m_start;
  SolveLimits m_limits;
  [[maybe_unused]] SolveStrategy m_strategy;  // read only where the solver can fork (not in a browser)
  ReplayExpander m_replay;
#if HAKONIWA_SOLVER_FORKS
  ForkExpander m_forks;
#endif
  // Starts with the root at index 0, which m_waiting also begins with.
  std::vector<Node> m_nodes = std::vector<Node>(1);
  std::unordered_map<std::string, size_t> m_seen;
  std::deque<size_t> m_waiting{0};
  std::vector<std::pair<std::string, size_t>> m_endings;  // by final record, in order of discovery
  std::optional<size_t> m_clear;
  size_t m_depth = 0;
};

}  // namespace

platform::Result<SolveReport> SolveStage(const std::filesystem::path& contentDir, int stage, const SolveLimits& limits,
                                         [[maybe_unused]] SolveStrategy strategy, const SolveProgress& progress) {
  using Clock = std::chrono::steady_clock;
  const auto began = Clock::now();
  const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - began).count(); };
  auto started = StageRun::Start(contentDir, stage);
  if (!started) return platform::MakeError(started.Message());

  SolveReport report;
  report.stage = stage;
  StageSearch search(contentDir, *started.Value(), limits, strategy);
  double lastProgress = 0.0;
  while (!search.Done()) {
    // Checked only while states are waiting, so a search whose last expansion passes a limit still
    // counts as complete.
    report.limitMessage = search.LimitReached(elapsed());
    if (!report.limitMessage.empty()) {
      report.complete = false;
      break;
    }
    search.ExpandNext(report.actionsPlayed);
    // An empty `progress` tests false. The time is looked at between expansions, so one slow
    // expansion delays the next call.
    if (progress && elapsed() - lastProgress >= 1.0) {
      lastProgress = elapsed();
      progress(search.States(), search.Waiting(), search.Depth());
    }
  }
  search.Finish(report);
  // Taken before the script check, so the reported time and rate cover the search alone.
  report.seconds = elapsed();
  if (report.cleared) report.scriptProblem = CheckScript(contentDir, report.clearScript);
  return report;
}

// A clear is tested before completeness, because a search stopped by a limit may already have
// found one; only the list of game-overs is then marked as partial.
std::string DescribeReport(const SolveReport& report) {
  auto count = [](size_t n) { return std::to_string(n) + (n == 1 ? " action" : " actions"); };
  auto way = [](const std::vector<StageAction>& actions) {
    std::string text;
    for (const StageAction& a : actions) text += (text.empty() ? "" : ", ") + a.Describe();
    return text.empty() ? std::string("(at once)") : text;
  };
  std::string text = "stage " + std::to_string(report.stage) + ": ";
  if (report.cleared) {
    text += "can be cleared in " + count(report.clearActions.size()) + ": " +
            way(report.clearActions) + "\n";
  } else if (report.complete) {
    text += "cannot be cleared: no sequence of taps, drops and waits reaches CLEAR\n";
  } else {
    text += "no clear found before the search stopped (it may still be clearable)\n";
  }
  char counts[160];
  // The rate is distinct states over search time, so 500 states in 2 s give 250 states/s; a time
  // of 0 prints 0 instead of dividing by it.
  std::snprintf(counts, sizeof counts, "%zu distinct states, %zu actions played, %.2f s, %.0f states/s\n",
                report.states, report.actionsPlayed, report.seconds,
                report.seconds > 0 ? static_cast<double>(report.states) / report.seconds : 0.0);
  text += counts;
  if (!report.complete) text += "search incomplete: " + report.limitMessage + "\n";
  if (report.cleared) {
    text += report.scriptProblem.empty()
                ? "the clearing play script was played on a fresh game and passed\n"
                : "the clearing play script did not pass when played on a fresh game: " + report.scriptProblem + "\n";
  }
  text += std::to_string(report.gameOvers.size()) + (report.gameOvers.size() == 1 ? " game over" : " game overs") +
          (report.complete ? "" : " found so far") + (report.gameOvers.empty() ? "\n" : ":\n");
  for (const SolveEnding& ending : report.gameOvers) {
    text += "  \"" + ending.label + "\" in " + count(ending.actions.size()) + ": " +
            way(ending.actions) + "\n";
  }
  return text;
}

}  // namespace app
