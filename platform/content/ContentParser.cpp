/*
 * Reads a JSON document in one depth-first walk that fills the tree's object list, numbers the
 * component slots and notes every id, then resolves references in a second step, so a reference
 * may point forward in the file. Problems do not stop the walk: they go to the shared
 * ParseContext, and the tree is handed out only if that context holds none at the end. Ids and
 * slot types pile up in members that are not cleared between calls, so each document needs its own
 * parser.
 */
#include "platform/content/ContentParser.h"

#include <algorithm>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/JsonText.h"

namespace platform {

namespace {


// These lists only feed the spelling hints; the accepted keys are the branches in ReadObject and
// ReadComponent, so a new key belongs in both places.
const char* const kObjectKeys[] = {"id", "name", "tag", "layer", "active", "transform", "components", "children"};
const char* const kComponentKeys[] = {"type", "id", "enabled", "fields"};

template <size_t N>
std::vector<std::string_view> Names(const char* const (&names)[N]) {
  return std::vector<std::string_view>(std::begin(names), std::end(names));
}

}  // namespace

// Bad syntax gives nullopt. Repeated keys are reported but the document is still returned, so
// Parse can add further problems to the same context; it then returns null because of the ones
// reported here.
std::optional<Json> ParseJsonText(const std::string& text, ParseContext& ctx) {
  std::vector<std::string> duplicates;
  auto document = ReadJsonDocument<Json>(text, &duplicates);
  if (!document) {
    ctx.FailAt("", document.Message());
    return std::nullopt;
  }
  // The later of two equal keys would hide the earlier (a whole list of objects can vanish).
  for (const std::string& pointer : duplicates) {
    ctx.FailAt(pointer, "this key appears twice in its object; the later value would hide the earlier");
  }
  return std::move(document.Value());
}

std::shared_ptr<ContentTree> ContentParser::Parse(const Json& document, bool singleRoot) {
  m_tree = std::make_shared<ContentTree>();
  m_tree->file = m_ctx.File();
  if (!document.is_object()) {
    m_ctx.Fail("expected {\"objects\": [...]}, got " + DescribeJson(document));
    return nullptr;
  }
  bool sawObjects = false;
  for (auto it = document.begin(); it != document.end(); ++it) {
    auto child = m_ctx.Enter(it.key());
    if (it.key() == "objects") {
      sawObjects = true;
      ReadObjects(it.value(), -1);
    } else {
      m_ctx.Fail("unknown key \"" + it.key() + "\" (a content file holds only \"objects\")");
    }
  }
  if (!sawObjects) m_ctx.Fail("a content file needs an \"objects\" list");
  // A value that is not a list was already reported by ReadObjects, so the count is checked only
  // for an array. An empty list fails here too, with 0 found.
  if (auto objects = document.find("objects"); singleRoot && objects != document.end() && objects->is_array() &&
                                                objects->size() != 1) {
    m_ctx.FailAt("/objects", "a template has exactly one root object, found " + std::to_string(objects->size()));
  }
  // Runs after the whole walk, when every id and slot type is known.
  ResolveReferences();
  // Looks at the whole context, so problems reported before Parse was called also reject the tree.
  if (!m_ctx.Problems().empty()) return nullptr;
  return std::move(m_tree);
}

void ContentParser::ReadObjects(const Json& list, int32_t parent) {
  if (!list.is_array()) {
    m_ctx.Fail("expected a list of objects, got " + DescribeJson(list));
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    auto child = m_ctx.Enter(i);
    ReadObject(list[i], parent);
  }
}

// Appends the object before its descendants, which keeps each parent's index lower than its
// children's. A bad value is reported and the default stays, so the remaining keys are still
// checked.
void ContentParser::ReadObject(const Json& json, int32_t parent) {
  if (!json.is_object()) {
    m_ctx.Fail("expected an object {\"name\": ..., \"components\": [...]}, got " + DescribeJson(json));
    return;
  }
  const auto index = static_cast<int32_t>(m_tree->objects.size());
  {
    // The reference is confined to this block because reading children grows the vector and may
    // move its elements; later code goes through the index instead.
    ObjectDesc& o = m_tree->objects.emplace_back();
    o.name = "GameObject";
    o.tag = "Untagged";
    o.parent = parent;
    o.firstSlot = m_tree->slotCount++;
  }
  // Adds one row per object, in step with the object list, so the same index serves both. Column j
  // of a row is slot firstSlot + j.
  m_slotTypes.push_back({m_registry.Find<Transform>()});

  // Components take the slots right after the object's Transform, so children come last.
  const Json* children = nullptr;
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    auto child = m_ctx.Enter(key);
    ObjectDesc& o = m_tree->objects[static_cast<size_t>(index)];
    if (key == "id") {
      // A component of -1 marks the id as naming the object itself.
      DeclareId(value, {index, -1, nullptr});
    } else if (key == "name") {
      if (value.is_string()) {
        o.name = value.get<std::string>();
      } else {
        m_ctx.Fail("expected a name (string), got " + DescribeJson(value));
      }
    } else if (key == "tag") {
      if (value.is_string() && !value.get_ref<const std::string&>().empty()) {
        o.tag = value.get<std::string>();
      } else {
        m_ctx.Fail("expected a tag (non-empty string), got " + DescribeJson(value));
      }
    } else if (key == "layer") {
      // The type test must come first, since get would throw on a string or an object.
      if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() <= 31) {
        o.layer = value.get<int>();
      } else {
        m_ctx.Fail("expected a layer 0..31, got " + DescribeJson(value));
      }
    } else if (key == "active") {
      if (value.is_boolean()) {
        o.active = value.get<bool>();
      } else {
        m_ctx.Fail("expected true or false, got " + DescribeJson(value));
      }
    } else if (key == "transform") {
      ReadTransform(value, o);
    } else if (key == "components") {
      if (!value.is_array()) {
        m_ctx.Fail("expected a list of components, got " + DescribeJson(value));
        continue;
      }
      for (size_t i = 0; i < value.size(); ++i) {
        auto c = m_ctx.Enter(i);
        ReadComponent(value[i], index);
      }
    } else if (key == "children") {
      // Only remembered here, whatever the key order in the file. An object at slot 0 with two
      // components takes slots 0 to 2, and its first child then starts at 3; reading children at
      // once could put their slots in the middle of that run.
      children = &value;
    } else {
      m_ctx.Fail("unknown key \"" + key + "\" of an object" + SuggestName(key, Names(kObjectKeys)));
    }
  }
  if (children) {
    auto child = m_ctx.Enter("children");
    ReadObjects(*children, index);
  }
}

void ContentParser::ReadTransform(const Json& json, ObjectDesc& object) {
  const ComponentType* transform = m_registry.Find<Transform>();
  object.transform = ReadFields(json, *transform);
}

// Looks the type up before looping over the keys, because "fields" can only be read against a
// known type and may come before "type" in the iteration.
void ContentParser::ReadComponent(const Json& json, int32_t objectIndex) {
  if (!json.is_object()) {
    m_ctx.Fail("expected a component {\"type\": ..., \"fields\": {...}}, got " + DescribeJson(json));
    return;
  }
  const ComponentType* type = nullptr;
  bool typeOk = false;
  if (auto it = json.find("type"); it == json.end()) {
    m_ctx.Fail("a component needs a \"type\"");
  } else {
    auto child = m_ctx.Enter("type");
    if (!it->is_string()) {
      m_ctx.Fail("expected a component type name, got " + DescribeJson(*it));
    } else if (type = m_registry.Find(it->get_ref<const std::string&>()); !type) {
      m_ctx.Fail("unknown component type \"" + it->get<std::string>() + "\"" +
                 SuggestName(it->get_ref<const std::string&>(), m_registry.TypeNames()));
    } else if (type->IsTransform()) {
      m_ctx.Fail("the Transform is set by the object's \"transform\" key, not listed as a component");
      // Cleared so that the slot is recorded as unknown, and references to it do not cause
      // follow-up messages.
      type = nullptr;
    } else if (type->IsAbstract()) {
      m_ctx.Fail(type->Name() + " is a base type and cannot be created; use a component type derived from it");
      type = nullptr;
    } else {
      typeOk = true;
    }
  }
  // A slot is taken even when the type is bad, with a null entry in the type row. This keeps the
  // row aligned with the slot numbers and lets reference checks tell a rejected component from an
  // absent one.
  const auto slot = static_cast<int32_t>(m_tree->slotCount++);
  m_slotTypes[static_cast<size_t>(objectIndex)].push_back(type);

  ComponentDesc desc;
  desc.type = type;
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    auto child = m_ctx.Enter(key);
    if (key == "type") {
      continue;
    } else if (key == "id") {
      DeclareId(it.value(), {objectIndex, slot, type});
    } else if (key == "enabled") {
      if (it->is_boolean()) {
        desc.enabled = it->get<bool>();
      } else {
        m_ctx.Fail("expected true or false, got " + DescribeJson(*it));
      }
    } else if (key == "fields") {
      // Fields of an unknown type cannot be checked; its type is the one problem reported.
      if (typeOk) desc.fields = ReadFields(it.value(), *type);
    } else {
      m_ctx.Fail("unknown key \"" + key + "\" of a component" + SuggestName(key, Names(kComponentKeys)));
    }
  }
  // Leaving a rejected component out makes the list shorter than its slot run, which does no harm:
  // its problem is already reported, so this tree is never returned.
  if (typeOk) m_tree->objects[static_cast<size_t>(objectIndex)].components.push_back(std::move(desc));
}

// Returns one writer for each field that was read successfully. An unknown or bad field is
// reported and skipped, so a single pass lists all of a component's mistakes.
std::vector<Writer<Component>> ContentParser::ReadFields(const Json& json, const ComponentType& type) {
  std::vector<Writer<Component>> writers;
  if (!json.is_object()) {
    m_ctx.Fail("expected the fields of " + type.Name() + " {\"name\": value, ...}, got " + DescribeJson(json));
    return writers;
  }
  for (auto it = json.begin(); it != json.end(); ++it) {
    auto child = m_ctx.Enter(it.key());
    const ComponentField* field = type.FindField(it.key());
    if (!field) {
      std::vector<std::string_view> names;
      for (const ComponentField* f : type.Fields()) names.push_back(f->name);
      m_ctx.Fail("unknown field \"" + it.key() + "\" of " + type.Name() + SuggestName(it.key(), names));
      continue;
    }
    // An empty writer must not be stored, because the builder calls each one unchecked and calling
    // an empty std::function throws.
    if (Writer<Component> w = field->read(it.value(), m_ctx, field->rules)) writers.push_back(std::move(w));
  }
  return writers;
}

// Objects and components share one set of ids. The first use keeps the id, and a repeat is
// reported with the place of the first, which is why the pointers are stored.
void ContentParser::DeclareId(const Json& json, IdEntry entry) {
  if (!json.is_string() || json.get_ref<const std::string&>().empty()) {
    m_ctx.Fail("expected an id (non-empty string), got " + DescribeJson(json));
    return;
  }
  const std::string& id = json.get_ref<const std::string&>();
  if (auto it = m_idPointers.find(id); it != m_idPointers.end()) {
    m_ctx.Fail("the id \"" + id + "\" is already used at " + it->second);
    return;
  }
  m_ids.emplace(id, entry);
  m_idPointers.emplace(id, m_ctx.Pointer());
}

void ContentParser::ResolveReferences() {
  const std::vector<PendingReference>& refs = m_ctx.References();
  // Entry i belongs to reference i, the index that writers use at build time, so the order must
  // not change. Entries that fail to resolve stay -1.
  m_tree->referenceSlots.assign(refs.size(), -1);
  std::vector<std::string_view> ids;
  size_t dangling = 0;
  for (size_t i = 0; i < refs.size(); ++i) {
    const PendingReference& ref = refs[i];
    auto it = m_ids.find(ref.id);
    if (it == m_ids.end()) {
      // The sorted list is built at the first dangling reference, so a file without any pays
      // nothing for it.
      if (ids.empty()) {
        for (const auto& [id, entry] : m_ids) ids.push_back(id);
        std::sort(ids.begin(), ids.end());  // the same suggestion every run
      }
      // Each suggestion compares against every id: past a few, a file with thousands of
      // dangling references would take seconds to report, and nobody reads that many hints.
      const bool suggest = ++dangling <= kMaxSuggestedReferences;
      m_ctx.FailAt(ref.pointer, "dangling reference: no object or component has the id \"" + ref.id +
                                    "\" in this file" + (suggest ? SuggestName(ref.id, ids) : std::string()));
      continue;
    }
    // An object reference may also use a component's id and then gets the object that owns it. If
    // component slot 7 belongs to object 3, it resolves to 3, while a component reference gets 7.
    m_tree->referenceSlots[i] = ref.wantsObject ? it->second.object : ResolveComponent(ref, it->second);
  }
}

// Returns the slot for a component reference, or -1 once the reason is reported. An id on a
// component must fit the expected type itself; an id on an object stands for its one matching
// component.
int32_t ContentParser::ResolveComponent(const PendingReference& ref, const IdEntry& entry) {
  if (entry.component >= 0) {
    if (!entry.type) return -1;  // its unknown type is reported already
    if (ref.accepts(entry.type->Probe())) return entry.component;
    m_ctx.FailAt(ref.pointer, "\"" + ref.id + "\" is a " + entry.type->Name() + "; expected a reference to a " +
                                  ref.expectedType);
    return -1;
  }
  // The row includes the Transform, so an object's id can serve as a Transform reference. With
  // firstSlot 5 and a match only at j = 2, the result is slot 7.
  const std::vector<const ComponentType*>& types = m_slotTypes[static_cast<size_t>(entry.object)];
  const uint32_t first = m_tree->objects[static_cast<size_t>(entry.object)].firstSlot;
  int32_t found = -1;
  int matches = 0;
  bool unknown = false;
  std::string has;
  for (size_t j = 0; j < types.size(); ++j) {
    if (!types[j]) {
      unknown = true;
      continue;
    }
    has += (has.empty() ? "" : ", ") + types[j]->Name();
    if (ref.accepts(types[j]->Probe())) {
      ++matches;
      // Holds the last match, which is used only when it is also the sole one.
      found = static_cast<int32_t>(first + j);
    }
  }
  if (matches == 1) return found;
  // With a rejected component on the object, the one wanted may be exactly that, so no second
  // message is given.
  if (matches == 0 && !unknown) {
    m_ctx.FailAt(ref.pointer, "object \"" + ref.id + "\" has no " + ref.expectedType + " component (it has " + has +
                                  "); expected a reference to a " + ref.expectedType);
  } else if (matches > 1) {
    // Picking one silently would make the result depend on component order. This also happens when
    // two different types both fit, such as two classes derived from the expected base.
    m_ctx.FailAt(ref.pointer, "object \"" + ref.id + "\" has " + std::to_string(matches) + " " + ref.expectedType +
                                  " components; give the one you mean an \"id\" and refer to that");
  }
  return -1;
}

}  // namespace platform
