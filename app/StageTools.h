#pragma once
// The stage author's commands of the program: --solve and --graph.

#include <filesystem>
#include <vector>

#include "app/CommandLine.h"
#include "app/ContentChecks.h"

namespace app {

/// The stage numbers whose templates the content has: 1, 2, ... up to the first missing one.
std::vector<int> StageNumbers(const std::filesystem::path& contentDir);

/// --solve: search the stage(s), print the reports and the clearing script. Exit code 0 when
/// every stage searched can be cleared, 1 when one cannot, 2 on bad input.
int RunSolve(const Options& options);

/// --validate --solve: search the stage(s) and add a problem for each that cannot be cleared.
void CheckStagesClear(const Options& options, ContentReport& report);

/// --graph: write the stage's event graph. Exit code 0, or 2 on bad input.
int RunGraph(const Options& options);

}  // namespace app
