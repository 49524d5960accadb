/*
 * Turns a StageModel into a directed graph, either as a list of labelled edges or as DOT text.
 * Both forms walk the model's flag uses first and its links second, and share the label helpers
 * and FromFlag, so wording and edge direction agree. Actors are referred to by their index in
 * model.actors, which must be valid because it is not checked here. EventGraphDot first collects
 * the nodes that take part, then declares them, then writes the edges between their ids.
 */
#include "app/EventGraph.h"

#include <set>

namespace app {

namespace {

std::string FlagLabel(int flag) { return "flag " + std::to_string(flag); }

const char* UseLabel(FlagUse::How how) {
  switch (how) {
    case FlagUse::How::Sets: return "sets";
    case FlagUse::How::Clears: return "clears";
    case FlagUse::How::Launches: return "launches";
    case FlagUse::How::Needs: return "needs";
    // Worded from the flag's side, since this edge runs from the flag to the actor.
    case FlagUse::How::BlockedBy: return "blocks";
  }
  return "";
}

const char* LinkLabel(StageLink::How how) {
  switch (how) {
    case StageLink::How::Shows: return "shows";
    case StageLink::How::Hides: return "hides";
    case StageLink::How::Gives: return "gives";
    case StageLink::How::Runs: return "runs";
    case StageLink::How::Then: return "then";
  }
  return "";
}

// Setting and clearing act on the flag, so those edges end at it; in the other uses the flag acts
// on the actor, so the edge starts there. A new How value counts as starting at the flag unless it
// is added here.
bool FromFlag(FlagUse::How how) { return how != FlagUse::How::Sets && how != FlagUse::How::Clears; }

// Makes a DOT quoted string: quotes and backslashes get a backslash, and a real line break becomes
// the two characters \n, which Graphviz draws as a new line.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";  // a line break inside a label
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string ActorStyle(const StageActor& actor) {
  switch (actor.kind) {
    case StageActor::Kind::Opening: return "shape=Mdiamond, style=filled, fillcolor=\"#e0e0e0\"";
    case StageActor::Kind::TapEntry: return "shape=box, style=\"rounded,filled\", fillcolor=\"#d6e6ff\"";
    case StageActor::Kind::DropEntry: return "shape=box, style=\"rounded,filled\", fillcolor=\"#d8f0f0\"";
    case StageActor::Kind::Item: return "shape=component, style=filled, fillcolor=\"#fff2b3\"";
    case StageActor::Kind::Logic: return "shape=note, style=filled, fillcolor=\"#f2f2f2\"";
    // Records alone go on to the checks below, where their state picks the colour.
    case StageActor::Kind::Record: break;
  }
  if (actor.state == "CLEAR") return "shape=box, style=\"filled,bold\", penwidth=3, fillcolor=\"#a8e0a0\"";
  if (actor.state == "GAMEOVER") return "shape=box, style=\"filled,bold\", penwidth=3, fillcolor=\"#f4a0a0\"";
  return "shape=box, style=filled, fillcolor=\"#ffffff\"";
}

// Records that lead to a state other than PLAY show it on a second line. The line break is raw
// here and relies on Quote to escape it.
std::string ActorLabel(const StageActor& actor) {
  if (actor.kind == StageActor::Kind::Record && actor.state != "PLAY") return actor.name + "\n→ " + actor.state;
  return actor.name;
}

}  // namespace

std::vector<EventGraphEdge> EventGraphEdges(const StageModel& model) {
  std::vector<EventGraphEdge> edges;
  for (const FlagUse& use : model.flags) {
    const std::string actor = model.actors[use.actor].name;
    if (FromFlag(use.how)) {
      edges.push_back({FlagLabel(use.flag), actor, UseLabel(use.how)});
    } else {
      edges.push_back({actor, FlagLabel(use.flag), UseLabel(use.how)});
    }
  }
  for (const StageLink& link : model.links) {
    // Tests whether a target actor is present, not its value, so index 0 counts as an actor.
    const std::string to = link.toActor ? model.actors[*link.toActor].name : link.toObject;
    edges.push_back({model.actors[link.from].name, to, LinkLabel(link.how)});
  }
  return edges;
}

std::string EventGraphDot(const StageModel& model, const std::string& title) {
  std::string dot = "digraph " + Quote(title) + " {\n";
  dot += "  rankdir=LR;\n  labelloc=t;\n  label=" + Quote(title) + ";\n";
  dot += "  node [fontname=\"IPAGothic\", fontsize=11];\n  edge [fontname=\"IPAGothic\", fontsize=9];\n";

  // Sets drop duplicates and keep a sorted order, so the same model gives the same text. Actors
  // without a flag use or link never enter `used` and are not drawn.
  std::set<int> flags;
  std::set<size_t> used;
  std::set<std::string> objects;
  for (const FlagUse& use : model.flags) {
    flags.insert(use.flag);
    used.insert(use.actor);
  }
  for (const StageLink& link : model.links) {
    used.insert(link.from);
    if (link.toActor) used.insert(*link.toActor);
    if (!link.toActor) objects.insert(link.toObject);
  }
  for (int flag : flags) {
    dot += "  f" + std::to_string(flag) + " [label=" + Quote(FlagLabel(flag)) +
           ", shape=ellipse, style=filled, fillcolor=\"#ffe08a\"];\n";
  }
  for (size_t a : used) {
    // Ids come from the index and not the name, so actors with equal names stay separate nodes and
    // odd characters occur only in quoted labels.
    dot += "  a" + std::to_string(a) + " [label=" + Quote(ActorLabel(model.actors[a])) + ", " +
           ActorStyle(model.actors[a]) + "];\n";
  }
  // The position in this sorted list is the object's id number, so links that name the same object
  // meet in one node.
  std::vector<std::string> objectList(objects.begin(), objects.end());
  for (size_t i = 0; i < objectList.size(); ++i) {
    dot += "  o" + std::to_string(i) + " [label=" + Quote(objectList[i]) + ", shape=plaintext, fontcolor=\"#555555\"];\n";
  }
  auto objectNode = [&](const std::string& name) {
    for (size_t i = 0; i < objectList.size(); ++i) {
      if (objectList[i] == name) return "o" + std::to_string(i);
    }
    // Not reached for the links below: each one without a target actor had its name put in
    // `objects` above.
    return std::string("o?");
  };
  for (const FlagUse& use : model.flags) {
    const std::string flag = "f" + std::to_string(use.flag);
    const std::string actor = "a" + std::to_string(use.actor);
    // Starts with a comma because it is appended after the label; left empty, the edge keeps the
    // default look. Flag 2 launching actor 0 gives f2 -> a0 [label="launches", color="#2050c0"].
    std::string style;
    if (use.how == FlagUse::How::Clears) style = ", style=dashed, color=\"#c03030\"";
    if (use.how == FlagUse::How::Launches) style = ", color=\"#2050c0\"";
    if (use.how == FlagUse::How::BlockedBy) style = ", style=dotted, arrowhead=tee";
    if (FromFlag(use.how)) {
      dot += "  " + flag + " -> " + actor + " [label=" + Quote(UseLabel(use.how)) + style + "];\n";
    } else {
      dot += "  " + actor + " -> " + flag + " [label=" + Quote(UseLabel(use.how)) + style + "];\n";
    }
  }
  for (const StageLink& link : model.links) {
    const std::string to = link.toActor ? "a" + std::to_string(*link.toActor) : objectNode(link.toObject);
    std::string style;
    if (link.how == StageLink::How::Hides) style = ", style=dashed, color=\"#808080\"";
    if (link.how == StageLink::How::Shows) style = ", color=\"#808080\"";
    dot += "  a" + std::to_string(link.from) + " -> " + to + " [label=" + Quote(LinkLabel(link.how)) + style + "];\n";
  }
  return dot + "}\n";
}

}  // namespace app
