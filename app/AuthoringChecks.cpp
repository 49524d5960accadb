#include "app/AuthoringChecks.h"

#include <algorithm>
#include <set>

#include "app/StageSolver.h"
#include "platform/content/ComponentRegistry.h"
#include "stage/BaseLogic.h"

namespace app {

using nlohmann::json;

namespace {

const char* const kWhereFlagsAreSet =
    "an entry's OnTouchFlagNum or OnDropFlagNum, an item's OnFlagNum, a record's AfterFlagNum, the OnFlag of an "
    "UpdateFlagLogic or a PlayerLogic, or PreFlags";

std::string Flag(int flag) { return "flag " + std::to_string(flag); }

bool IsRead(FlagUse::How how) {
  return how == FlagUse::How::Launches || how == FlagUse::How::Needs || how == FlagUse::How::BlockedBy;
}

/// True when the record can launch through some trigger whose flags are all set somewhere.
/// A record launches on its Flag value, or on EachFlag, or on all of EachFlags; each of the
/// three is one way, and a way is closed when one of its flags is never set.
bool HasOpenTrigger(const StageModel& model, size_t record, const std::set<int>& set) {
  std::set<std::string> ways;
  std::set<std::string> closed;
  for (const FlagUse& use : model.flags) {
    if (use.actor != record || use.how != FlagUse::How::Launches) continue;
    const std::string way = use.field.rfind("EachFlags", 0) == 0 ? "EachFlags" : use.field;
    ways.insert(way);
    if (!set.count(use.flag)) closed.insert(way);
  }
  return ways.size() > closed.size();
}

}  // namespace

bool IsLogicType(const platform::ComponentRegistry& registry, const std::string& type) {
  const platform::ComponentType* found = registry.Find(type);
  return found && dynamic_cast<const game::BaseLogic*>(found->Prototype()) != nullptr;
}

void CheckFlagTraps(const StageModel& model, const std::string& file, std::vector<std::string>& warnings) {
  // Only a stage has flags to speak of: a file without an event table is a scene or a part.
  const bool stage = std::any_of(model.actors.begin(), model.actors.end(),
                                 [](const StageActor& a) { return a.kind == StageActor::Kind::Opening; });
  if (!stage) return;
  std::set<int> set;
  std::set<int> read;
  for (const FlagUse& use : model.flags) {
    if (use.how == FlagUse::How::Sets) set.insert(use.flag);
    if (IsRead(use.how)) read.insert(use.flag);
  }

  for (size_t record : model.recordsWithoutTrigger) {
    const StageActor& actor = model.actors[record];
    warnings.push_back(file + ":" + actor.pointer + ": " + actor.name +
                       " has no condition (Flag, EachFlag and EachFlags are all unset), so it can never launch; "
                       "give it the flag it waits for in EachFlag");
  }

  // Reads of flags that nothing sets. A record whose every trigger is closed is reported once,
  // as a record that can never launch.
  std::set<size_t> deadRecords;
  for (const FlagUse& use : model.flags) {
    if (!IsRead(use.how) || set.count(use.flag)) continue;
    const StageActor& actor = model.actors[use.actor];
    const std::string at = file + ":" + use.pointer + ": " + actor.name;
    if (use.how == FlagUse::How::Launches) {
      if (HasOpenTrigger(model, use.actor, set)) {
        warnings.push_back(at + " waits for " + Flag(use.flag) + " (" + use.field +
                           "), which nothing sets, so this way never launches it; set " + Flag(use.flag) +
                           " somewhere (" + kWhereFlagsAreSet + ") or remove the condition");
      } else if (deadRecords.insert(use.actor).second) {
        warnings.push_back(at + " waits for " + Flag(use.flag) + " (" + use.field +
                           "), which nothing sets, so the record can never launch; set " + Flag(use.flag) +
                           " somewhere (" + kWhereFlagsAreSet + ") or let the record wait for a flag that is set");
      }
    } else if (use.how == FlagUse::How::Needs) {
      warnings.push_back(at + " needs " + Flag(use.flag) + " (" + use.field + "), which nothing sets, so it can never act; set " +
                         Flag(use.flag) + " where it should become possible (" + kWhereFlagsAreSet + ") or set " +
                         use.field + " to -1");
    } else {
      warnings.push_back(at + " is blocked by " + Flag(use.flag) + " (" + use.field +
                         "), which nothing sets, so the block never holds; set " + Flag(use.flag) +
                         " where it should stop (" + kWhereFlagsAreSet + ") or set " + use.field + " to -1");
    }
  }

  // Flags set and never read: reported once, where they are first set.
  std::set<int> reported;
  for (const FlagUse& use : model.flags) {
    if (use.how != FlagUse::How::Sets || read.count(use.flag) || !reported.insert(use.flag).second) continue;
    warnings.push_back(file + ":" + use.pointer + ": " + Flag(use.flag) + " is set here (" + use.field + " of " +
                       model.actors[use.actor].name +
                       ") but nothing reads it: no record waits for it and no entry needs it or is blocked by it; "
                       "let a record or an entry read it, or set " + use.field + " to -1");
  }
}

std::string NoClearProblem(const json& document, const std::string& file, const SolveReport& report) {
  // Point at the event table: that is where a clearing record is written.
  std::string pointer = "/objects/0";
  const json* root = document.contains("objects") && document["objects"].is_array() && !document["objects"].empty()
                         ? &document["objects"][0]
                         : nullptr;
  if (root && root->contains("components") && (*root)["components"].is_array()) {
    const json& components = (*root)["components"];
    for (size_t i = 0; i < components.size(); ++i) {
      if (components[i].value("type", "") == "FlagController") {
        pointer += "/components/" + std::to_string(i) + "/fields/FlagInfos";
        break;
      }
    }
  }
  std::string why = report.complete
                        ? "no sequence of taps, drops and waits clears this stage (" + std::to_string(report.states) +
                              " states searched)"
                        : "no clear was found before the search stopped (" + report.limitMessage + ")";
  return file + ":" + pointer + ": " + why +
         "; give a record State CLEAR and make sure the flags it waits for can be set by a tap, a drop or an "
         "event (hakoniwa --graph " + std::to_string(report.stage) + " shows which)";
}

}  // namespace app
