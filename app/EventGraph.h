#pragma once
// EventGraph: a stage's flags and events as a graph for people. Flags are nodes; the opening,
// tap and drop entries, items, records and logics are nodes that set, clear, need or wait for
// them; records show and hide objects, entries and records give items and run logics, logics
// go on with others. The clearing and game-over records stand out. Written as Graphviz DOT.

#include <string>
#include <vector>

#include "app/StageModel.h"

namespace app {

/// One edge, by the labels of its ends: "flag 2" -> "record 0 「...」", "launches".
struct EventGraphEdge {
  std::string from;
  std::string to;
  std::string label;
  bool operator==(const EventGraphEdge&) const = default;
};

std::vector<EventGraphEdge> EventGraphEdges(const StageModel& model);

/// The graph in DOT, named `title`.
std::string EventGraphDot(const StageModel& model, const std::string& title);

}  // namespace app
