/*
 * Turns a scene's JSON document into a flat model of actors, the flags they set, clear or depend
 * on, and the links between them. A first pass walks the object tree and records objects,
 * components and their ids; a second goes through the recorded components and adds actors and flag
 * uses; a last one makes the links between actors. The passes refer to things by index in shared
 * tables, and their order matters, because ids must be known before a reference is looked up.
 * Missing or wrongly typed fields give a default or are passed over, so an incomplete document
 * still yields a model.
 */
#include "app/StageModel.h"

#include <map>

namespace app {

using nlohmann::json;

namespace {

// A component as met in the tree. `fields` points into the document being read, so the document
// must stay alive and unchanged until reading ends; it is null when "fields" is missing or not an
// object. `object` indexes m_objects, and `pointer` ends at the component itself, without
// "/fields".
struct ComponentInfo {
  std::string type;
  std::string id;
  std::string pointer;
  const json* fields = nullptr;
  size_t object = 0;
};

struct ObjectInfo {
  std::string name;  ///< its path below the template's root: "Box/Open"

  // Indexes into m_components, in document order.
  std::vector<size_t> components;
};

// A missing key, a null `fields` and a number written as 2.0 all give the fallback. The default of
// -1 is also what the flag fields use for "no flag", so callers need not tell absent from unset.
int IntAt(const json* fields, const char* key, int fallback = -1) {
  if (!fields) return fallback;
  const auto it = fields->find(key);
  return it != fields->end() && it->is_number_integer() ? it->get<int>() : fallback;
}

bool BoolAt(const json* fields, const char* key, bool fallback = false) {
  if (!fields) return fallback;
  const auto it = fields->find(key);
  return it != fields->end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string StringAt(const json& node, const char* key, const std::string& fallback = "") {
  const auto it = node.find(key);
  return it != node.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Good for one Read: the tables are filled once and the model is moved out at the end. Queued
// links capture `this`, so the reader must stay where it is until they have run.
class ModelReader {
 public:
  explicit ModelReader(const std::function<bool(const std::string&)>& isLogic) : m_isLogic(isLogic) {}

  StageModel Read(const json& document) {
    const auto objects = document.find("objects");
    if (objects != document.end() && objects->is_array()) {
      for (size_t i = 0; i < objects->size(); ++i) Collect((*objects)[i], "/objects/" + std::to_string(i));
    }
    // Actors first, so that links and flags can name any of them.
    for (size_t c = 0; c < m_components.size(); ++c) AddActors(c);
    // These run in the order they were queued, so links between actors come after the object links
    // that AddActors has already put in the model.
    for (const Pending& p : m_pending) p.link();
    return std::move(m_model);
  }

 private:
  // A link waiting for its target, which may belong to a component later in the document.
  struct Pending {
    std::function<void()> link;
  };

  void Collect(const json& object, const std::string& pointer, const std::string& parentPath = "", bool root = true) {
    if (!object.is_object()) return;
    // The place the object is about to take. Ids and components keep this number rather than an
    // address, because m_objects grows as children are added.
    const size_t index = m_objects.size();
    const std::string name = StringAt(object, "name", "GameObject");
    const std::string path = root ? "" : (parentPath.empty() ? name : parentPath + "/" + name);
    // A root is stored under its own name but hands an empty path down. With root "Main" holding
    // Box, which holds Open, the stored names are "Main", "Box" and "Box/Open".
    m_objects.push_back({root ? name : path, {}});
    const std::string id = StringAt(object, "id");
    // If an id occurs twice, the later object replaces the earlier one.
    if (!id.empty()) m_objectIds[id] = index;
    if (const auto components = object.find("components"); components != object.end() && components->is_array()) {
      for (size_t c = 0; c < components->size(); ++c) {
        const json& component = (*components)[c];
        // Skipped entries still count in `c`, so the pointers of those after them match the
        // document.
        if (!component.is_object()) continue;
        const auto fields = component.find("fields");
        ComponentInfo info{StringAt(component, "type"), StringAt(component, "id"),
                           pointer + "/components/" + std::to_string(c),
                           fields != component.end() && fields->is_object() ? &*fields : nullptr, index};
        if (!info.id.empty()) m_componentIds[info.id] = m_components.size();
        m_objects[index].components.push_back(m_components.size());
        m_components.push_back(std::move(info));
      }
    }
    if (const auto children = object.find("children"); children != object.end() && children->is_array()) {
      for (size_t i = 0; i < children->size(); ++i) {
        Collect((*children)[i], pointer + "/children/" + std::to_string(i), path, false);
      }
    }
  }

  /// The object a reference names: an object's id, or a component's id for its object.
  std::optional<size_t> ObjectOf(const json& value) const {
    if (!value.is_string()) return std::nullopt;
    const std::string id = value.get<std::string>();
    if (const auto o = m_objectIds.find(id); o != m_objectIds.end()) return o->second;
    if (const auto c = m_componentIds.find(id); c != m_componentIds.end()) return m_components[c->second].object;
    return std::nullopt;
  }

  /// The component a reference names, of a kind `accepts` takes: its id, or the id of an
  /// object with exactly one such component (the loader's rule).
  std::optional<size_t> ComponentOf(const json& value, const std::function<bool(const std::string&)>& accepts) const {
    if (!value.is_string()) return std::nullopt;
    const std::string id = value.get<std::string>();
    // A component id whose type is not accepted does not end the search; the same text may still
    // match an object id below.
    if (const auto c = m_componentIds.find(id); c != m_componentIds.end() && accepts(m_components[c->second].type)) {
      return c->second;
    }
    if (const auto o = m_objectIds.find(id); o != m_objectIds.end()) {
      std::optional<size_t> found;
      for (size_t c : m_objects[o->second].components) {
        if (!accepts(m_components[c].type)) continue;
        // A second match makes the reference ambiguous, so it names nothing. An object with one
        // ItemObject and one logic still resolves when `accepts` takes items alone.
        if (found) return std::nullopt;
        found = c;
      }
      return found;
    }
    return std::nullopt;
  }

  // Returns an index because the vector may move its elements as it grows; actors are only
  // appended, so the index stays right.
  size_t AddActor(StageActor actor) {
    m_model.actors.push_back(std::move(actor));
    return m_model.actors.size() - 1;
  }

  // `pointer` must lead to the JSON object that holds `field`, since the field name is appended to
  // it. Values outside 0 to 31, including the -1 of an absent field, add nothing.
  void UseFlag(size_t actor, const json* fields, const std::string& pointer, const char* field, FlagUse::How how) {
    const int flag = IntAt(fields, field);
    if (flag >= 0 && flag <= 31) m_model.flags.push_back({actor, flag, how, field, pointer + "/" + field});
  }

  // Can resolve at once, because every object was collected before the first actor was added. The
  // link carries the object's name instead of an actor index. The field may hold one reference or
  // an array, and references that match no object are dropped.
  void LinkObject(size_t actor, const json* fields, const char* field, StageLink::How how) {
    if (!fields || !fields->contains(field)) return;
    const json& value = (*fields)[field];
    auto add = [&](const json& v) {
      if (const auto object = ObjectOf(v)) m_model.links.push_back({actor, std::nullopt, m_objects[*object].name, how, field});
    };
    if (value.is_array()) {
      for (const json& v : value) add(v);
    } else {
      add(value);
    }
  }

  /// A link to the actor of a component, made once every actor exists.
  void LinkActor(size_t actor, const json* fields, const char* field, StageLink::How how,
                 std::function<bool(const std::string&)> accepts) {
    if (!fields || !fields->contains(field)) return;
    // `field` is captured below as a bare pointer, so it must outlive the queue; the callers pass
    // string literals.
    const json value = (*fields)[field];
    m_pending.push_back({[this, actor, value, field, how, accepts] {
      auto add = [&](const json& v) {
        if (const auto c = ComponentOf(v, accepts)) {
          // Only items and logics are entered in m_actorOf, so a component of another type gets no
          // link.
          if (const auto to = m_actorOf.find(*c); to != m_actorOf.end()) {
            m_model.links.push_back({actor, to->second, "", how, field});
          }
        }
      };
      if (value.is_array()) {
        for (const json& v : value) add(v);
      } else {
        add(value);
      }
    }});
  }

  void AddController(const ComponentInfo& c) {
    // Stands for the state the scene begins in: PreFlags count as flags it sets and PreLogics as
    // logics it runs. It is added even when there are no FlagInfos.
    const size_t opening = AddActor({StageActor::Kind::Opening, "start", c.pointer, ""});
    if (c.fields && c.fields->contains("PreFlags") && (*c.fields)["PreFlags"].is_array()) {
      const json& pre = (*c.fields)["PreFlags"];
      for (size_t i = 0; i < pre.size(); ++i) {
        if (pre[i].is_number_integer() && pre[i].get<int>() >= 0) {
          m_model.flags.push_back({opening, pre[i].get<int>(), FlagUse::How::Sets, "PreFlags/" + std::to_string(i),
                                   c.pointer + "/fields/PreFlags/" + std::to_string(i)});
        }
      }
    }
    LinkActor(opening, c.fields, "PreLogics", StageLink::How::Runs, m_isLogic);
    if (!c.fields || !c.fields->contains("FlagInfos") || !(*c.fields)["FlagInfos"].is_array()) return;
    const json& infos = (*c.fields)["FlagInfos"];
    for (size_t i = 0; i < infos.size(); ++i) {
      const json& info = infos[i];
      if (!info.is_object()) continue;
      const std::string pointer = c.pointer + "/fields/FlagInfos/" + std::to_string(i);
      const std::string label = StringAt(info, "Label");
      // Named by its place in the array, so entry 2 labelled "Open" becomes "record 2 「Open」", in
      // step with its pointer.
      const size_t record = AddActor({StageActor::Kind::Record,
                                      "record " + std::to_string(i) + (label.empty() ? "" : " 「" + label + "」"),
                                      pointer, StringAt(info, "State", "PLAY")});
      const int value = IntAt(&info, "Flag");
      const int each = IntAt(&info, "EachFlag");
      // Flag is a bit mask, unlike EachFlag, which holds a flag number. A value of 5 has bits 0
      // and 2 set and so gives two launch uses, for flags 0 and 2. Bit 31 is the sign bit, which a
      // positive value never has.
      for (int bit = 0; value > 0 && bit < 31; ++bit) {
        if (value & (1 << bit)) m_model.flags.push_back({record, bit, FlagUse::How::Launches, "Flag", pointer + "/Flag"});
      }
      UseFlag(record, &info, pointer, "EachFlag", FlagUse::How::Launches);
      bool anyEach = false;
      // The EachFlags list counts only when the single EachFlag is -1 or absent.
      if (each == -1 && info.contains("EachFlags") && info["EachFlags"].is_array()) {
        const json& all = info["EachFlags"];
        for (size_t j = 0; j < all.size(); ++j) {
          if (!all[j].is_number_integer() || all[j].get<int>() < 0) continue;
          anyEach = true;
          m_model.flags.push_back({record, all[j].get<int>(), FlagUse::How::Launches, "EachFlags/" + std::to_string(j),
                                   pointer + "/EachFlags/" + std::to_string(j)});
        }
      }
      // Neither field gives a flag and the list had no usable entry, so the record is noted as one
      // that no flag launches. The test comes after the list has been read because it needs
      // `anyEach`.
      if (value == -1 && each == -1 && !anyEach) m_model.recordsWithoutTrigger.push_back(record);
      UseFlag(record, &info, pointer, "PreInversionFlagNum", FlagUse::How::BlockedBy);
      UseFlag(record, &info, pointer, "AfterFlagNum", FlagUse::How::Sets);
      UseFlag(record, &info, pointer, "DeleteFlagNum", FlagUse::How::Clears);
      LinkObject(record, &info, "OnSceneObject", StageLink::How::Shows);
      LinkObject(record, &info, "OffSceneObject", StageLink::How::Hides);
      LinkObject(record, &info, "OffSceneObjectAfterAnim", StageLink::How::Hides);
      LinkObject(record, &info, "AfterAniObj", StageLink::How::Shows);
      LinkActor(record, &info, "GetItemObject", StageLink::How::Gives, [](const std::string& t) { return t == "ItemObject"; });
      LinkActor(record, &info, "AfterExecutionLogic", StageLink::How::Runs, m_isLogic);
    }
  }

  // Makes one actor per entry rather than one for the component. An entry is a tap when
  // IsTouchEvent is true and an item drop otherwise, and that choice decides which flag, item and
  // logic fields are read.
  void AddEntries(const ComponentInfo& c) {
    if (!c.fields || !c.fields->contains("Objects") || !(*c.fields)["Objects"].is_array()) return;
    const json& entries = (*c.fields)["Objects"];
    const std::string& object = m_objects[c.object].name;
    const auto isItem = [](const std::string& t) { return t == "ItemObject"; };
    for (size_t i = 0; i < entries.size(); ++i) {
      const json& e = entries[i];
      if (!e.is_object()) continue;
      const std::string pointer = c.pointer + "/fields/Objects/" + std::to_string(i);
      const bool tap = BoolAt(&e, "IsTouchEvent");
      const std::string label = StringAt(e, "Label");
      const std::string what = tap ? "tap" : "drop item " + std::to_string(IntAt(&e, "UnlockedItemId", 0));
      const size_t actor = AddActor({tap ? StageActor::Kind::TapEntry : StageActor::Kind::DropEntry,
                                     object + ": " + what + (label.empty() ? "" : " 「" + label + "」"), pointer, ""});
      UseFlag(actor, &e, pointer, "PreFlagNum", FlagUse::How::Needs);
      UseFlag(actor, &e, pointer, "PreInversionFlagNum", FlagUse::How::BlockedBy);
      UseFlag(actor, &e, pointer, tap ? "OnTouchFlagNum" : "OnDropFlagNum", FlagUse::How::Sets);
      UseFlag(actor, &e, pointer, "DeleteFlagNum", FlagUse::How::Clears);
      LinkActor(actor, &e, tap ? "TouchItemObject" : "DropItemObject", StageLink::How::Gives, isItem);
      for (const char* field : {"BeforeTouchExecutionLogic", "AfterTouchExecutionLogic", "BeforeDropExecutionLogic",
                                "AfterDropExecutionLogic"}) {
        // Keeps the fields of the entry's own kind: a tap takes the two names containing "Touch",
        // a drop the two without it. Values left in the other pair make no links.
        if ((std::string(field).find("Touch") != std::string::npos) == tap) {
          LinkActor(actor, &e, field, StageLink::How::Runs, m_isLogic);
        }
      }
    }
  }

  void AddActors(size_t index) {
    // This reference holds through the calls below because m_components no longer grows once
    // collecting is done.
    const ComponentInfo& c = m_components[index];
    const std::string& object = m_objects[c.object].name;
    if (c.type == "FlagController") {
      AddController(c);
    } else if (c.type == "StaticObjects") {
      AddEntries(c);
    } else if (c.type == "ItemObject") {
      const size_t actor = AddActor({StageActor::Kind::Item,
                                     object + " (item " + std::to_string(IntAt(c.fields, "_Id", 0)) + ")", c.pointer, ""});
      // Registered so that GetItemObject, TouchItemObject and DropItemObject references can find
      // this actor when the queued links run.
      m_actorOf[index] = actor;
      UseFlag(actor, c.fields, c.pointer + "/fields", "OnFlagNum", FlagUse::How::Sets);
      UseFlag(actor, c.fields, c.pointer + "/fields", "OffFlagNum", FlagUse::How::Clears);
    } else if (m_isLogic(c.type)) {
      // Named by the component's id when it has one, since an object may carry several logics;
      // otherwise by the object's path.
      const size_t actor = AddActor({StageActor::Kind::Logic, (c.id.empty() ? object : c.id) + " (" + c.type + ")",
                                     c.pointer, ""});
      m_actorOf[index] = actor;
      // OnFlag and OffFlag are read for these two types alone; other logics add no flag uses.
      if (c.type == "UpdateFlagLogic" || c.type == "PlayerLogic") {
        UseFlag(actor, c.fields, c.pointer + "/fields", "OnFlag", FlagUse::How::Sets);
        UseFlag(actor, c.fields, c.pointer + "/fields", "OffFlag", FlagUse::How::Clears);
      }
      for (const char* field : {"_afterLogics", "_parallelLogic", "_afterLogic", "_afterAnimLogic"}) {
        LinkActor(actor, c.fields, field, StageLink::How::Then, m_isLogic);
      }
    }
  }

  // Held by reference, so the caller's function must outlive the reader.
  const std::function<bool(const std::string&)>& m_isLogic;
  StageModel m_model;
  std::vector<ObjectInfo> m_objects;
  std::vector<ComponentInfo> m_components;
  std::map<std::string, size_t> m_objectIds;
  std::map<std::string, size_t> m_componentIds;
  std::map<size_t, size_t> m_actorOf;  // component -> actor, for items and logics
  std::vector<Pending> m_pending;
};

}  // namespace

// `isLogic` decides by type name which components become logic actors. It must hold a callable,
// because calling an empty std::function throws. A document without an "objects" array gives a
// model with nothing added.
StageModel ReadStageModel(const json& document, const std::function<bool(const std::string&)>& isLogic) {
  return ModelReader(isLogic).Read(document);
}

}  // namespace app
