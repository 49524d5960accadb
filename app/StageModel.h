#pragma once
// StageModel: what a stage template says about its flags, read from the template's JSON
// without creating it. Who sets and clears each flag (opening flags, tap and drop entries,
// items, records, logics), who reads it (records' conditions, entries' conditions), what each
// record shows, hides and starts, and how logics chain. The event graph (--graph) draws it
// and the authoring checks of --validate look for traps in it. Every fact keeps the JSON
// pointer of the field it comes from, so a report can name the exact place to change.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

/// Something in a stage that acts on flags: the opening, an entry, an item, a record, a logic.
struct StageActor {
  enum class Kind { Opening, TapEntry, DropEntry, Item, Record, Logic };
  Kind kind = Kind::Opening;
  std::string name;     ///< for people: "Vase: tap 「中からコインが出てくる」"
  std::string pointer;  ///< JSON pointer of the entry, record or component
  /// Records: the final status (PLAY, CLEAR, GAMEOVER); others: empty.
  std::string state;
};

/// One fact about a flag: `actor` sets, clears or reads flag `flag` through `field`.
struct FlagUse {
  enum class How { Sets, Clears, Launches, Needs, BlockedBy };
  size_t actor = 0;
  int flag = -1;
  How how = How::Sets;
  std::string field;    ///< "OnTouchFlagNum", "EachFlags/1", "Flag"
  std::string pointer;  ///< JSON pointer of that field
};

/// Any other link between actors and objects: a record showing an object, an entry giving
/// an item, a record starting a logic, a logic going on with another.
struct StageLink {
  enum class How { Shows, Hides, Gives, Runs, Then };
  size_t from = 0;       ///< an actor
  std::optional<size_t> toActor;
  std::string toObject;  ///< Shows, Hides: the object's path below the template's root
  How how = How::Runs;
  std::string field;
};

struct StageModel {
  std::vector<StageActor> actors;
  std::vector<FlagUse> flags;
  std::vector<StageLink> links;
  /// Records whose conditions can never hold, by actor: no trigger at all.
  std::vector<size_t> recordsWithoutTrigger;
};

/// Read the model of one template. `isLogic` tells which component types are logics.
StageModel ReadStageModel(const nlohmann::json& document, const std::function<bool(const std::string&)>& isLogic);

}  // namespace app
