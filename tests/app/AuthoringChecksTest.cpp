// The authoring traps --validate finds in a stage's flags, on small stages written for each
// case, and the event graph --graph draws from the same reading of a stage.

#include "app/AuthoringChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/EventGraph.h"
#include "app/StageModel.h"

namespace {

using nlohmann::json;

// Tells the stage reader which component types are logics. The length check refuses the bare word
// "Logic", which has exactly 5 characters; "UpdateFlagLogic" passes.
bool IsLogic(const std::string& type) { return type.size() > 5 && type.ends_with("Logic"); }

// Parses a stage and returns the warnings in the order the check adds them. "Stage.json" is the
// file name that the warnings put before their JSON pointers, which is why the expected texts
// begin with it.
std::vector<std::string> Traps(const char* stage) {
  std::vector<std::string> warnings;
  app::CheckFlagTraps(app::ReadStageModel(json::parse(stage), IsLogic), "Stage.json", warnings);
  return warnings;
}

// One stage with the single warning it should cause. Each faulty stage holds just one trap, so a
// second warning means the check judged something it should have accepted.
struct TrapCase {
  const char* name;
  const char* stage;
  /// Text the single warning holds (pointer and sentence); nullptr: no warning at all.
  const char* pointer;
  // Part of the advice, looked for separately from the pointer so that the wording between them
  // may change. Unused when pointer is null.
  const char* says;
};

// In every stage case the root's first component is the event table.
const TrapCase kCases[] = {
    {"Clean",
     R"({"objects": [{"name": "S", "components": [
         {"type": "FlagController", "fields": {"FlagInfos": [{"EachFlag": 0, "State": "CLEAR"}]}}],
       "children": [{"name": "Box", "components": [{"type": "StaticObjects", "fields": {"Objects": [
         {"IsTouchEvent": true, "OnTouchFlagNum": 0}]}}]}]}]})",
     nullptr, nullptr},
    {"FlagSetByALogicCounts",
     R"({"objects": [{"name": "S", "components": [
         {"type": "FlagController", "fields": {"PreLogics": ["up"], "FlagInfos": [{"EachFlag": 1, "State": "CLEAR"}]}},
         {"type": "UpdateFlagLogic", "id": "up", "fields": {"OnFlag": 1}}]}]})",
     nullptr, nullptr},
    {"RecordWaitsForAFlagNothingSets",
     R"({"objects": [{"name": "S", "components": [
         {"type": "FlagController", "fields": {"FlagInfos": [{"Label": "end", "EachFlag": 7, "State": "CLEAR"}]}}]}]})",
     "Stage.json:/objects/0/components/0/fields/FlagInfos/0/EachFlag: record 0 「end」 waits for flag 7",
     "so the record can never launch; set flag 7 somewhere"},
    {"OneOfEachFlagsIsNeverSet",
     R"({"objects": [{"name": "S", "components": [
         {"type": "FlagController", "fields": {"PreFlags": [0], "FlagInfos": [{"EachFlags": [0, 6], "State": "CLEAR"}]}}]}]})",
     "/fields/FlagInfos/0/EachFlags/1: record 0 waits for flag 6 (EachFlags/1)", "can never launch"},
    {"RecordWithoutCondition",
     R"({"objects": [{"name": "S", "components": [
         {"type": "FlagController", "fields": {"FlagInfos": [{"State": "GAMEOVER"}]}}]}]})",
     "Stage.json:/objects/0/components/0/fields/FlagInfos/0: record 0 has no condition",
     "give it the flag it waits for in EachFlag"},
    {"EntryNeedsAFlagNothingSets",
     R"({"objects": [{"name": "S", "components": [{"type": "FlagController"}], "children": [{"name": "Drawer", "components": [
         {"type": "StaticObjects", "fields": {"Objects": [{"IsTouchEvent": true, "PreFlagNum": 5}]}}]}]}]})",
     "/objects/0/children/0/components/0/fields/Objects/0/PreFlagNum: Drawer: tap needs flag 5",
     "so it can never act; set flag 5 where it should become possible"},
    {"EntryBlockedByAFlagNothingSets",
     R"({"objects": [{"name": "S", "components": [{"type": "FlagController"}], "children": [{"name": "Vent", "components": [
         {"type": "StaticObjects", "fields": {"Objects": [{"UnlockedItemId": 4, "PreInversionFlagNum": 9}]}}]}]}]})",
     "/fields/Objects/0/PreInversionFlagNum: Vent: drop item 4 is blocked by flag 9",
     "so the block never holds"},
    {"FlagSetAndNeverRead",
     R"({"objects": [{"name": "S", "components": [{"type": "FlagController"}], "children": [{"name": "Coin", "components": [
         {"type": "ItemObject", "fields": {"_Id": 2, "OnFlagNum": 3}}]}]}]})",
     "/objects/0/children/0/components/0/fields/OnFlagNum: flag 3 is set here (OnFlagNum of Coin (item 2))",
     "nothing reads it"},
    {"NoEventTableNoStage",  // a part of a scene, not a stage: its flags are not judged
     R"({"objects": [{"name": "S", "components": [{"type": "UpdateFlagLogic", "fields": {"OnFlag": 3}}]}]})",
     nullptr, nullptr},
};

// Runs the table above, one gtest case per stage, so a failure names the stage and does not hide
// the others.
class FlagTrapTest : public ::testing::TestWithParam<TrapCase> {};

// Several rows also prove what counts as set. In OneOfEachFlagsIsNeverSet the record waits for
// flags 0 and 6; PreFlags supplies 0, so only index 1 is reported. In FlagSetByALogicCounts the
// setter is a logic listed in PreLogics, and no warning may appear.
TEST_P(FlagTrapTest, ReportsTheTrapWithItsPointerAndWhatToChange) {
  const TrapCase& c = GetParam();
  const std::vector<std::string> warnings = Traps(c.stage);
  // A null pointer selects the no-warning rows. The return matters: the checks further down would
  // pass the null to find.
  if (!c.pointer) {
    // Calling front is fine here, because gtest evaluates the streamed message only on failure,
    // that is, when the vector holds something.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    return;
  }
  // Fatal, since the lines below index element 0. With several warnings the message shows the
  // first and the last.
  ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? "no warning" : warnings.front() + "\n" + warnings.back());
  EXPECT_NE(warnings[0].find(c.pointer), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
}

// Names each test after its row. gtest accepts only letters, digits and underscores there, and the
// names must be unique, so new rows need such a name.
INSTANTIATE_TEST_SUITE_P(Stages, FlagTrapTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A drawer that gives a key; the key sprung in the box plays an animation whose after-logic
// sets the flag of the clearing record.
const char* const kSmallStage = R"({"objects": [{"name": "S", "components": [
    {"type": "FlagController", "fields": {"FlagInfos": [
      {"Label": "clear", "EachFlag": 2, "State": "CLEAR", "OffSceneObject": "lid", "CanStopEventSystem": false},
      {"Label": "lost", "EachFlag": 3, "State": "GAMEOVER", "CanStopEventSystem": false}]}}],
  "children": [
    {"name": "Drawer", "components": [{"type": "StaticObjects", "fields": {"Objects": [
      {"Label": "open", "IsTouchEvent": true, "PreInversionFlagNum": 0, "OnTouchFlagNum": 0, "TouchItemObject": "key"},
      {"Label": "kick", "IsTouchEvent": true, "PreFlagNum": 0, "OnTouchFlagNum": 3}]}}]},
    {"id": "key", "name": "Key", "components": [{"type": "ItemObject", "fields": {"_Id": 1, "OnFlagNum": 1}}]},
    {"name": "Box", "components": [
      {"type": "StaticObjects", "fields": {"Objects": [
        {"Label": "unlock", "UnlockedItemId": 1, "PreFlagNum": 1, "AfterDropExecutionLogic": "spring"}]}},
      {"type": "AnimationLogic", "id": "spring", "fields": {"_afterLogics": ["done"]}},
      {"type": "UpdateFlagLogic", "id": "done", "fields": {"OnFlag": 2}}],
     "children": [{"id": "lid", "name": "Lid"}]}]}]})";

// Follows the small stage through the graph, from the drawer to the records. Flag 0 serves both
// taps in opposite ways: opening the drawer sets it, which blocks a second opening and makes the
// kick possible.
TEST(EventGraphTest, DrawsWhatSetsReadsShowsGivesAndRuns) {
  // Read once and used for the edges, the drawing and the trap check, so all three judge the same
  // model.
  const app::StageModel model = app::ReadStageModel(json::parse(kSmallStage), IsLogic);
  const std::vector<app::EventGraphEdge> edges = app::EventGraphEdges(model);
  // Each row is from, to, label. A flag points to what depends on it, so the reading edges start
  // at the flag and the setting edges end there. Ids are resolved for display: "key" appears as
  // Key (item 1) and "lid" by its path, Box/Lid. A logic started by an entry is labelled "runs",
  // one started by another logic "then".
  const app::EventGraphEdge expected[] = {
      {"Drawer: tap 「open」", "flag 0", "sets"},
      {"flag 0", "Drawer: tap 「open」", "blocks"},
      {"flag 0", "Drawer: tap 「kick」", "needs"},
      {"Drawer: tap 「open」", "Key (item 1)", "gives"},
      {"Key (item 1)", "flag 1", "sets"},
      {"flag 1", "Box: drop item 1 「unlock」", "needs"},
      {"Box: drop item 1 「unlock」", "spring (AnimationLogic)", "runs"},
      {"spring (AnimationLogic)", "done (UpdateFlagLogic)", "then"},
      {"done (UpdateFlagLogic)", "flag 2", "sets"},
      {"flag 2", "record 0 「clear」", "launches"},
      {"record 0 「clear」", "Box/Lid", "hides"},
      {"Drawer: tap 「kick」", "flag 3", "sets"},
      {"flag 3", "record 1 「lost」", "launches"},
  };
  // Searched one by one, so the order in which the graph lists its edges does not matter.
  for (const auto& edge : expected) {
    EXPECT_NE(std::find(edges.begin(), edges.end(), edge), edges.end()) << edge.from << " -> " << edge.to << " " << edge.label;
  }
  // Completes the loop above: the expected edges are all different and all found, so an equal
  // count leaves no room for an extra or repeated edge.
  EXPECT_EQ(edges.size(), std::size(expected));

  const std::string dot = app::EventGraphDot(model, "Small");
  // A search from the end limited to position 0 can match only at the start, so this checks that
  // the text begins with the header.
  EXPECT_EQ(dot.rfind("digraph \"Small\" {", 0), 0u);
  // The clearing and game-over records stand out.
  EXPECT_NE(dot.find("\"record 0 「clear」\\n→ CLEAR\", shape=box, style=\"filled,bold\", penwidth=3"), std::string::npos)
      << dot;
  // The game-over record must get the same bold frame as the clearing one, only with its own state
  // in the label.
  EXPECT_NE(dot.find("\"record 1 「lost」\\n→ GAMEOVER\", shape=box, style=\"filled,bold\", penwidth=3"), std::string::npos);

  // The same stage has no traps.
  std::vector<std::string> warnings;
  // Flags 0 to 3 are each both set and read here: 0 and 3 by the drawer's taps, 1 by the key, 2 by
  // the last logic. That is what keeps the check silent.
  app::CheckFlagTraps(model, "Small.json", warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
