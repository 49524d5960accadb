#pragma once
// StageSolver: proves a stage can be cleared, and lists how it can be lost, by trying what a
// player can do, breadth first, on the real game run headless (StageRun). States are told
// apart by their key, so each is expanded once, and the first clear found is a shortest one.
//
// Reaching a state means playing its actions from the stage's start. Where the system can
// fork a process, a forked copy of the started stage plays the way to a state once and forks
// again for each action from there, so no state costs a fresh World and the way to it is
// played once per state, not once per action; elsewhere every action replays from a fresh
// World (the baseline the bench compares against).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/StageRun.h"
#include "platform/core/Result.h"

namespace app {

struct SolveLimits {
  size_t maxStates = 200000;  ///< distinct states before the search gives up
  double maxSeconds = 120.0;  ///< wall-clock seconds before the search gives up
};

/// How the search reaches the states it expands.
enum class SolveStrategy {
  Fork,    ///< forked copies of the started stage (where the system has fork)
  Replay,  ///< a fresh World per action, replaying the way from the start
};

struct SolveEnding {
  std::string label;                ///< the final record's label
  std::vector<StageAction> actions;  ///< a shortest way there
};

struct SolveReport {
  int stage = 0;
  bool cleared = false;
  /// False when a limit stopped the search: the game-overs may be incomplete and, without a
  /// clear, the stage may still be clearable.
  bool complete = true;
  std::string limitMessage;
  size_t states = 0;         ///< distinct states reached
  size_t actionsPlayed = 0;  ///< actions the search played, replays included
  double seconds = 0.0;
  std::vector<StageAction> clearActions;
  /// The clearing play script, replayable with --play.
  nlohmann::json clearScript;
  std::vector<SolveEnding> gameOvers;  ///< one per final record, shortest first
  /// Empty when the clearing script, played on a fresh game, passed; else what failed.
  std::string scriptProblem;
};

/// Called about once a second of a long search: states so far, states waiting, depth.
using SolveProgress = std::function<void(size_t states, size_t waiting, size_t depth)>;

/// Search stage `stage` of the content at `contentDir`. Fails on bad input (content that
/// cannot be prepared, a stage without a template).
platform::Result<SolveReport> SolveStage(const std::filesystem::path& contentDir, int stage,
                                         const SolveLimits& limits = {},
                                         SolveStrategy strategy = SolveStrategy::Fork,
                                         const SolveProgress& progress = {});

/// Play `script` as --play does, on a fresh World of the content at `contentDir`: empty when
/// it passes, else what failed.
std::string CheckScript(const std::filesystem::path& contentDir, const nlohmann::json& script);

/// Whether this system can search with SolveStrategy::Fork.
bool CanFork();

/// The report as text for people: the outcome, counts, the game-overs with their ways.
std::string DescribeReport(const SolveReport& report);

}  // namespace app
