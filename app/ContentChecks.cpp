#include "app/ContentChecks.h"

#include "app/AuthoringChecks.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string_view>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/JsonText.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"
#include "stage/BaseLogic.h"

namespace app {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

/// The string at `key` of an object, or `fallback` when it is absent or no string (the
/// loader reports wrong types; these checks only read what is well-formed).
std::string StringAt(const json& node, const char* key, const std::string& fallback = "") {
  if (!node.is_object()) return fallback;
  const auto it = node.find(key);
  return it != node.end() && it->is_string() ? it->get<std::string>() : fallback;
}

const json* ObjectAt(const json& node, const char* key) {
  if (!node.is_object()) return nullptr;
  const auto it = node.find(key);
  return it != node.end() && it->is_object() ? &*it : nullptr;
}

const json* ArrayAt(const json& node, const char* key) {
  if (!node.is_object()) return nullptr;
  const auto it = node.find(key);
  return it != node.end() && it->is_array() ? &*it : nullptr;
}

// A final record (status CLEAR or GAMEOVER) that keeps pointer input off leaves the result
// screen's buttons dead: the player could never go on. The loader accepts it; we warn.
// `pointer` is the node's JSON pointer, grown and shrunk in place on the way down (the file's
// nesting is bounded when it is read).
void CheckFinalRecords(const json& node, const std::string& file, std::string& pointer,
                       std::vector<std::string>& warnings) {
  const size_t length = pointer.size();
  if (node.is_object()) {
    const json* fields = ObjectAt(node, "fields");
    const json* infos = fields ? ArrayAt(*fields, "FlagInfos") : nullptr;
    if (StringAt(node, "type") == "FlagController" && infos) {
      for (size_t i = 0; i < infos->size(); ++i) {
        const json& info = (*infos)[i];
        if (!info.is_object()) continue;
        const std::string state = StringAt(info, "State", "PLAY");
        const auto stop = info.find("CanStopEventSystem");
        const bool stops = stop == info.end() || *stop != false;
        if (state != "PLAY" && stops) {
          warnings.push_back(file + ":" + pointer + "/fields/FlagInfos/" + std::to_string(i) +
                             ": a final record (" + state +
                             ") with CanStopEventSystem true leaves pointer input off for good");
        }
      }
    }
    for (const auto& [key, value] : node.items()) {
      pointer.append("/").append(platform::EscapePointerToken(key));
      CheckFinalRecords(value, file, pointer, warnings);
      pointer.resize(length);
    }
  } else if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i) {
      pointer.append("/").append(std::to_string(i));
      CheckFinalRecords(node[i], file, pointer, warnings);
      pointer.resize(length);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Shapes the physics cannot use.
//
// A mesh collider on a rigid body uses its mesh's convex hull; without a mesh (or vertices)
// there is no hull, and the body is a bare point that falls through everything.

bool HasField(const json& component, const char* name) {
  const json* fields = ObjectAt(component, "fields");
  if (!fields) return false;
  const auto it = fields->find(name);
  return it != fields->end() && !it->is_null() && !(it->is_array() && it->empty()) && !(it->is_string() && it->get_ref<const std::string&>().empty());
}

void CheckBodyMeshColliders(const json& object, const std::string& file, const std::string& pointer, bool underBody,
                            std::vector<std::string>& problems) {
  if (!object.is_object()) return;
  const json* components = ArrayAt(object, "components");
  bool body = underBody;
  if (components) {
    for (const json& c : *components) body = body || StringAt(c, "type") == "Rigidbody";
    for (size_t i = 0; i < components->size(); ++i) {
      const json& c = (*components)[i];
      if (!body || StringAt(c, "type") != "MeshCollider") continue;
      const json* fields = ObjectAt(c, "fields");
      const bool trigger = fields && fields->contains("isTrigger") && (*fields)["isTrigger"] == true;
      if (trigger || HasField(c, "mesh") || HasField(c, "vertices")) continue;
      problems.push_back(file + ":" + pointer + "/components/" + std::to_string(i) +
                         ": a MeshCollider of a Rigidbody needs a \"mesh\" or \"vertices\" (without them the body has no "
                         "shape and falls through everything)");
    }
  }
  if (const json* children = ArrayAt(object, "children")) {
    for (size_t i = 0; i < children->size(); ++i) {
      CheckBodyMeshColliders((*children)[i], file, pointer + "/children/" + std::to_string(i), body, problems);
    }
  }
}

void CheckBodyMeshColliders(const json& document, const std::string& file, std::vector<std::string>& problems) {
  if (const json* objects = ArrayAt(document, "objects")) {
    for (size_t i = 0; i < objects->size(); ++i) {
      CheckBodyMeshColliders((*objects)[i], file, "/objects/" + std::to_string(i), false, problems);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Templates that spawn themselves.
//
// A CharacterSpawner creates its template when it is created. A template whose spawner names
// the template itself, or a ring of templates spawning each other, would go on creating for
// ever; the game refuses the repeat at run time with an error.

struct Spawn {
  std::string pointer;  // of the spawner component
  std::string target;   // template name it spawns
};

void CollectSpawns(const json& object, const std::string& pointer, std::vector<Spawn>& out) {
  if (!object.is_object()) return;
  if (const json* components = ArrayAt(object, "components")) {
    for (size_t i = 0; i < components->size(); ++i) {
      const json& c = (*components)[i];
      if (StringAt(c, "type") != "CharacterSpawner") continue;
      const json* fields = ObjectAt(c, "fields");
      const std::string target = fields ? StringAt(*fields, "m_Template") : "";
      if (!target.empty()) out.push_back({pointer + "/components/" + std::to_string(i), target});
    }
  }
  if (const json* children = ArrayAt(object, "children")) {
    for (size_t i = 0; i < children->size(); ++i) CollectSpawns((*children)[i], pointer + "/children/" + std::to_string(i), out);
  }
}

/// Template name ("Prefabs/Character") -> its file label and the spawns inside it.
struct TemplateSpawns {
  std::string file;
  std::vector<Spawn> spawns;
};

/// The spawns of `doc` when `file` is a template ("resources/Prefabs/A.json": "Prefabs/A").
void CollectTemplateSpawns(const std::string& file, const json& doc, std::map<std::string, TemplateSpawns>& templates) {
  constexpr std::string_view kFolder = "resources/";
  constexpr std::string_view kExtension = ".json";
  if (file.rfind(kFolder, 0) != 0 || !file.ends_with(kExtension)) return;
  TemplateSpawns& entry = templates[file.substr(kFolder.size(), file.size() - kFolder.size() - kExtension.size())];
  entry.file = file;
  if (const json* objects = ArrayAt(doc, "objects")) {
    for (size_t i = 0; i < objects->size(); ++i) CollectSpawns((*objects)[i], "/objects/" + std::to_string(i), entry.spawns);
  }
}

void CheckSpawnCycles(const std::map<std::string, TemplateSpawns>& templates, std::vector<std::string>& problems) {
  // Depth-first from each template, with an explicit stack; a spawn that reaches a template
  // on the current path closes a ring, reported once at the spawner that closes it.
  enum class Mark { New, OnPath, Done };
  std::map<std::string, Mark> marks;
  for (const auto& [name, entry] : templates) marks[name] = Mark::New;
  struct Frame {
    std::string name;
    size_t next = 0;
  };
  for (const auto& [start, unused] : templates) {
    if (marks[start] != Mark::New) continue;
    std::vector<Frame> path{{start}};
    marks[start] = Mark::OnPath;
    while (!path.empty()) {
      Frame& top = path.back();
      const TemplateSpawns& here = templates.at(top.name);
      if (top.next == here.spawns.size()) {
        marks[top.name] = Mark::Done;
        path.pop_back();
        continue;
      }
      const Spawn& spawn = here.spawns[top.next++];
      const auto target = marks.find(spawn.target);
      if (target == marks.end()) continue;  // not a template of this folder: the loader says so
      if (target->second == Mark::OnPath) {
        std::string ring;
        bool in = false;
        for (const Frame& f : path) {
          in = in || f.name == spawn.target;
          if (in) ring += "\"" + f.name + "\" -> ";
        }
        problems.push_back(here.file + ":" + spawn.pointer + ": the CharacterSpawner spawns the template it is in: " +
                           ring + "\"" + spawn.target + "\" (creating it would never end)");
      } else if (target->second == Mark::New) {
        target->second = Mark::OnPath;
        path.push_back({spawn.target});
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Logic chains that come back round.
//
// A logic continues with others through a few fields. Some continue inside the call that
// executed it: a circle of those never returns, and the game cuts it at run time with an
// error. Others continue later (after an animation, a timer, a pass of a move, the lion's
// call back): a circle of those is a script that repeats for as long as the stage lives,
// which an author may mean (a bird flying to and fro) but should know about.

struct ChainField {
  const char* name;
  bool atOnce;
};

/// The fields through which each kind of logic goes on, as the kinds run them. A kind missing
/// here that derives from BaseLogic runs its `_afterLogics` at once, as the base does.
const std::map<std::string, std::vector<ChainField>, std::less<>>& ChainFieldsByKind() {
  static const std::map<std::string, std::vector<ChainField>, std::less<>> kKinds = {
      {"AnimationLogic", {{"_afterLogics", false}}},    // when the animation has finished
      {"SharkLogic", {{"_afterLogics", false}}},        // after the clip's duration
      {"MoveLogic", {{"_parallelLogic", true},          // at the start of a pass, the first one at once
                     {"_afterLogic", false}}},          // after each pass
      {"LionLogic", {{"_afterAnimLogic", false}}},      // when the lion calls back
      {"PlayerMotionLogic", {{"_afterAnimLogic", true}}},
      {"UpdateFlagLogic", {}},
      {"PlayerLogic", {}},
      {"DragObjectLogic", {}},
  };
  return kKinds;
}

struct LogicNode {
  std::string pointer;  // JSON pointer of the component
  std::string label;    // "Stage/Bird (MoveLogic \"birdFlight\")"
};

struct ChainEdge {
  size_t from = 0;
  size_t to = 0;
  std::string field;
  bool atOnce = true;
};

struct ChainGraph {
  std::vector<LogicNode> nodes;
  std::vector<ChainEdge> edges;
  std::vector<std::vector<size_t>> out;  // edge indices leaving each node, in field order
};

/// Reads the logic components of one content file and the links between them, resolving
/// references the way the loader does: a component's id, or an object's id when the object
/// holds exactly one logic.
class ChainReader {
 public:
  explicit ChainReader(const platform::ComponentRegistry& registry) : m_registry(&registry) {}

  ChainGraph Read(const json& document) {
    if (const json* objects = ArrayAt(document, "objects")) {
      for (size_t i = 0; i < objects->size(); ++i) Collect((*objects)[i], "/objects/" + std::to_string(i), "");
    }
    m_graph.out.resize(m_graph.nodes.size());
    for (const Pending& p : m_pending) Link(p);
    return std::move(m_graph);
  }

 private:
  struct Pending {
    size_t node;
    const json* fields;
    const std::vector<ChainField>* chain;  // nullptr: the base rule
  };
  struct ObjectIds {
    std::vector<size_t> logics;
  };

  bool IsLogic(const std::string& type) const {
    if (ChainFieldsByKind().count(type)) return true;
    const platform::ComponentType* found = m_registry->Find(type);
    return found && !found->IsAbstract() && dynamic_cast<const game::BaseLogic*>(found->Prototype());
  }

  void Collect(const json& object, const std::string& pointer, const std::string& parentPath) {
    if (!object.is_object()) return;
    const std::string path = (parentPath.empty() ? "" : parentPath + "/") + StringAt(object, "name", "GameObject");
    const std::string objectId = StringAt(object, "id");
    std::vector<size_t> logicsHere;
    if (const json* components = ArrayAt(object, "components")) {
      for (size_t c = 0; c < components->size(); ++c) {
        const json& component = (*components)[c];
        const std::string type = StringAt(component, "type");
        if (!IsLogic(type)) continue;
        const std::string id = StringAt(component, "id");
        const size_t node = m_graph.nodes.size();
        m_graph.nodes.push_back({pointer + "/components/" + std::to_string(c),
                                 path + " (" + type + (id.empty() ? "" : " \"" + id + "\"") + ")"});
        logicsHere.push_back(node);
        if (!id.empty()) m_componentIds.emplace(id, node);
        const auto kind = ChainFieldsByKind().find(type);
        if (const json* fields = ObjectAt(component, "fields")) {
          m_pending.push_back({node, fields, kind != ChainFieldsByKind().end() ? &kind->second : nullptr});
        }
      }
    }
    if (!objectId.empty()) m_objectIds[objectId].logics = logicsHere;
    if (const json* children = ArrayAt(object, "children")) {
      for (size_t i = 0; i < children->size(); ++i) {
        Collect((*children)[i], pointer + "/children/" + std::to_string(i), path);
      }
    }
  }

  std::optional<size_t> Resolve(const json& value) const {
    if (!value.is_string()) return std::nullopt;
    const std::string id = value.get<std::string>();
    if (const auto c = m_componentIds.find(id); c != m_componentIds.end()) return c->second;
    if (const auto o = m_objectIds.find(id); o != m_objectIds.end() && o->second.logics.size() == 1) {
      return o->second.logics.front();
    }
    return std::nullopt;  // not a logic, ambiguous or dangling: the loader says which
  }

  void LinkField(size_t from, const json& fields, const ChainField& field) {
    const auto it = fields.find(field.name);
    if (it == fields.end()) return;
    const auto add = [&](const json& value) {
      if (const std::optional<size_t> to = Resolve(value)) {
        m_graph.out[from].push_back(m_graph.edges.size());
        m_graph.edges.push_back({from, *to, field.name, field.atOnce});
      }
    };
    if (it->is_array()) {
      for (const json& value : *it) add(value);
    } else {
      add(*it);
    }
  }

  void Link(const Pending& p) {
    static const std::vector<ChainField> kBase = {{"_afterLogics", true}};
    for (const ChainField& field : p.chain ? *p.chain : kBase) LinkField(p.node, *p.fields, field);
  }

  const platform::ComponentRegistry* m_registry;
  ChainGraph m_graph;
  std::vector<Pending> m_pending;
  std::map<std::string, size_t> m_componentIds;
  std::map<std::string, ObjectIds> m_objectIds;
};

/// Strongly connected components of the graph (Tarjan), over the edges `use` accepts: the
/// component number of every node.
std::vector<size_t> Components(const ChainGraph& graph, const std::function<bool(const ChainEdge&)>& use) {
  const size_t n = graph.nodes.size();
  constexpr size_t kUnseen = static_cast<size_t>(-1);
  std::vector<size_t> index(n, kUnseen), low(n, 0), component(n, kUnseen);
  std::vector<bool> onStack(n, false);
  std::vector<size_t> stack;
  size_t next = 0, count = 0;
  std::function<void(size_t)> visit = [&](size_t v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    onStack[v] = true;
    for (size_t e : graph.out[v]) {
      if (!use(graph.edges[e])) continue;
      const size_t w = graph.edges[e].to;
      if (index[w] == kUnseen) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (onStack[w]) {
        low[v] = std::min(low[v], index[w]);
      }
    }
    if (low[v] != index[v]) return;
    size_t w;
    do {
      w = stack.back();
      stack.pop_back();
      onStack[w] = false;
      component[w] = count;
    } while (w != v);
    ++count;
  };
  for (size_t v = 0; v < n; ++v) {
    if (index[v] == kUnseen) visit(v);
  }
  return component;
}

/// The shortest run of edges from `from` to `to` inside one component, over the edges `use`
/// accepts (breadth first, in field order, so the report is the same every time).
std::vector<size_t> PathWithin(const ChainGraph& graph, const std::vector<size_t>& component, size_t from, size_t to,
                               const std::function<bool(const ChainEdge&)>& use) {
  std::vector<std::optional<size_t>> via(graph.nodes.size());
  std::vector<bool> seen(graph.nodes.size(), false);
  std::deque<size_t> queue{from};
  seen[from] = true;
  while (!queue.empty() && !seen[to]) {
    const size_t v = queue.front();
    queue.pop_front();
    for (size_t e : graph.out[v]) {
      const ChainEdge& edge = graph.edges[e];
      if (!use(edge) || component[edge.to] != component[from] || seen[edge.to]) continue;
      seen[edge.to] = true;
      via[edge.to] = e;
      queue.push_back(edge.to);
    }
  }
  std::vector<size_t> path;
  for (size_t v = to; v != from && via[v];) {
    path.push_back(*via[v]);
    v = graph.edges[*via[v]].from;
  }
  std::reverse(path.begin(), path.end());
  return path;
}

/// "A -[_afterLogics]-> B -[_afterLogic]-> A" for a closed run of edges.
std::string DescribeCircle(const ChainGraph& graph, const std::vector<size_t>& circle) {
  std::string text = graph.nodes[graph.edges[circle.front()].from].label;
  for (size_t e : circle) text += " -[" + graph.edges[e].field + "]-> " + graph.nodes[graph.edges[e].to].label;
  return text;
}

void CheckLogicCycles(const ChainGraph& graph, const std::string& file, ContentReport& report) {
  const auto atOnce = [](const ChainEdge& e) { return e.atOnce; };
  const auto any = [](const ChainEdge&) { return true; };

  // Circles that never return: an error, reported once per knot from its first logic.
  const std::vector<size_t> immediate = Components(graph, atOnce);
  std::vector<bool> reported(graph.nodes.size(), false);
  for (size_t v = 0; v < graph.nodes.size(); ++v) {
    if (reported[immediate[v]]) continue;
    std::vector<size_t> circle;
    for (size_t e : graph.out[v]) {
      const ChainEdge& edge = graph.edges[e];
      if (!edge.atOnce || immediate[edge.to] != immediate[v]) continue;
      circle = PathWithin(graph, immediate, edge.to, v, atOnce);
      if (edge.to != v && circle.empty()) continue;
      circle.insert(circle.begin(), e);
      break;
    }
    if (circle.empty()) continue;
    reported[immediate[v]] = true;
    report.problems.push_back(file + ":" + graph.nodes[v].pointer +
                              ": the logic chain comes back round at once and never ends: " +
                              DescribeCircle(graph, circle) +
                              " (the game cuts it with an error; break the circle or let one step wait)");
  }

  // Circles through a step that waits: the script repeats for ever. Worth a warning.
  const std::vector<size_t> all = Components(graph, any);
  std::vector<bool> warned(graph.nodes.size(), false);
  for (size_t e = 0; e < graph.edges.size(); ++e) {
    const ChainEdge& edge = graph.edges[e];
    if (edge.atOnce || all[edge.from] != all[edge.to] || warned[all[edge.from]]) continue;
    std::vector<size_t> circle = PathWithin(graph, all, edge.to, edge.from, any);
    if (edge.to != edge.from && circle.empty()) continue;
    circle.insert(circle.begin(), e);
    warned[all[edge.from]] = true;
    report.warnings.push_back(file + ":" + graph.nodes[edge.from].pointer +
                              ": the logic chain comes back round and repeats for as long as the stage lives: " +
                              DescribeCircle(graph, circle));
  }
}

}  // namespace

ContentReport CheckAllContent(platform::World& world) {
  ContentReport report;
  auto& resources = world.Service<platform::Resources>();
  const auto& registry = world.Service<platform::ComponentRegistry>();
  const platform::ValidationReport validation = resources.ValidateAll();
  report.filesChecked = validation.files.size();
  for (const auto& problem : validation.problems) report.problems.push_back(problem.ToString());
  std::map<std::string, TemplateSpawns> templates;
  for (const std::string& file : validation.files) {
    std::ifstream in(resources.ContentRoot() / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // What cannot be read is reported by the loader above.
    auto read = platform::ReadJsonDocument<json>(text.str());
    if (!read) continue;
    const json& doc = read.Value();
    std::string pointer;
    CheckFinalRecords(doc, file, pointer, report.warnings);
    CheckLogicCycles(ChainReader(registry).Read(doc), file, report);
    CheckFlagTraps(ReadStageModel(doc, [&](const std::string& type) { return IsLogicType(registry, type); }), file,
                   report.warnings);
    CheckBodyMeshColliders(doc, file, report.problems);
    CollectTemplateSpawns(file, doc, templates);
  }
  CheckSpawnCycles(templates, report.problems);
  return report;
}

}  // namespace app
