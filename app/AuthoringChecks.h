#pragma once
// Traps a stage author can fall into that the loader cannot refuse, found in a stage's flags:
// a record that can never launch, a flag that something reads and nothing sets, a flag that
// something sets and nothing reads; and a stage from which the solver finds no clear. Each
// report names the file, the JSON pointer of the field and what to change.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/StageModel.h"

namespace platform {
class ComponentRegistry;
}

namespace app {

struct SolveReport;

/// Whether components of `type` are logics (derive from the game's BaseLogic).
bool IsLogicType(const platform::ComponentRegistry& registry, const std::string& type);

/// The flag traps of one stage template (a file with an event table; others have none), appended to `warnings` as "file:pointer: ...".
void CheckFlagTraps(const StageModel& model, const std::string& file, std::vector<std::string>& warnings);

/// The problem line for a stage the solver could not clear, pointing at its event table.
std::string NoClearProblem(const nlohmann::json& document, const std::string& file, const SolveReport& report);

}  // namespace app
