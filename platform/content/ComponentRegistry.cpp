/*
 * Keeps the component types and value codecs, to be looked up by name or by C++ type. m_types owns
 * the ComponentType objects while m_byName and m_byType only point at them, so a type's address
 * survives registering it again. A type knows its base by type_index and resolves it through the
 * registry at each use, so a base may be registered after the types derived from it.
 * CheckRegistrations reports what is still missing, so it belongs after all registrations.
 */
#include "platform/content/ComponentRegistry.h"

#include <algorithm>

#include "platform/core/World.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// ComponentType

std::vector<const ComponentField*> ComponentType::Fields() const {
  // Walk up the declared bases, then list base-most first; a cycle (a bug) stops the walk.
  std::vector<const ComponentType*> chain{this};
  for (const ComponentType* t = this; t->m_base;) {
    t = m_registry->Find(*t->m_base);
    // Null when the base is not registered; its fields are then left out, and CheckRegistrations
    // reports it.
    if (!t || std::find(chain.begin(), chain.end(), t) != chain.end()) break;
    chain.push_back(t);
  }
  // For C with base B with base A the chain is C, B, A and the fields come out as A's, B's, C's.
  // The pointers lead into each type's m_fields, which AddType clears when the type is registered
  // again.
  std::vector<const ComponentField*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const ComponentField& f : (*it)->m_fields) out.push_back(&f);
  }
  return out;
}

// Searches from the most derived type upwards, so a field redeclared in a derived type hides the
// base's field of the same name; seen ends the walk on a cycle.
const ComponentField* ComponentType::FindField(std::string_view name) const {
  std::vector<const ComponentType*> seen;
  for (const ComponentType* t = this; t && std::find(seen.begin(), seen.end(), t) == seen.end();
       t = t->m_base ? m_registry->Find(*t->m_base) : nullptr) {
    seen.push_back(t);
    for (const ComponentField& f : t->m_fields) {
      if (f.name == name) return &f;
    }
  }
  return nullptr;
}

// Made on first use and kept; null for a type without m_makePrototype.
const Component* ComponentType::Prototype() const {
  if (!m_prototype && m_makePrototype) m_prototype = m_makePrototype();
  return m_prototype.get();
}

Json ComponentType::Show(const Component& component) const {
  Json out = Json::object();
  // Base fields are written first, so a derived field of the same name overwrites the entry,
  // matching FindField.
  for (const ComponentField* f : Fields()) out[f->name] = f->show(component);
  return out;
}

// ---------------------------------------------------------------------------------------------
// ComponentRegistry

ComponentRegistry::ComponentRegistry(World& world) : m_world(&world) {
  ComponentBuilder<Transform> transform = RegisterAbstract<Transform>("Transform");
  // Has to follow RegisterAbstract: at() throws for a type not in the map yet.
  m_byType.at(std::type_index(typeid(Transform)))->m_isTransform = true;
  transform.Property("position", &Transform::LocalPosition, &Transform::SetLocalPosition)
      .Property("rotation", &Transform::LocalRotation, &Transform::SetLocalRotation)
      .Property("scale", &Transform::LocalScale, &Transform::SetLocalScale);
}

ComponentRegistry::~ComponentRegistry() = default;

ComponentType& ComponentRegistry::AddType(std::string name, std::type_index type) {
  // Registering again replaces the fields in place: parsed templates keep pointing at the type.
  ComponentType* existing = nullptr;
  if (auto it = m_byType.find(type); it != m_byType.end()) existing = it->second;
  if (auto it = m_byName.find(name); it != m_byName.end()) {
    if (existing && existing != it->second) {
      m_world->GetLog().Error("ComponentRegistry: the name \"" + name +
                              "\" is already taken by another type; the second registration is ignored.");
      // The caller still needs a ComponentType to fill, so it gets one that is in neither map:
      // Find cannot return it, and the type already holding the name is untouched.
      m_types.push_back(std::unique_ptr<ComponentType>(new ComponentType(*this, name + " (duplicate)", type)));
      return *m_types.back();
    }
    existing = it->second;
  }
  if (existing) {
    m_world->GetLog().Warning("ComponentRegistry: component type \"" + name + "\" registered twice; the last one holds.");
    // Erased under the old name before m_name changes, since the type may come back under another
    // name and the old one would still lead here.
    m_byName.erase(existing->m_name);
    existing->m_name = name;
    existing->m_type = type;
    existing->m_fields.clear();
    existing->m_base.reset();
    existing->m_create = nullptr;
    existing->m_makePrototype = nullptr;
    existing->m_prototype.reset();
    m_byName[name] = existing;
    m_byType.insert_or_assign(type, existing);
    return *existing;
  }
  m_types.push_back(std::unique_ptr<ComponentType>(new ComponentType(*this, name, type)));
  ComponentType& added = *m_types.back();
  m_byName.emplace(std::move(name), &added);
  m_byType.emplace(type, &added);
  return added;
}

void ComponentRegistry::AddCodec(std::type_index type, std::shared_ptr<const CodecBase> codec) {
  if (m_codecs.count(type)) {
    m_world->GetLog().Warning("ComponentRegistry: a value type was registered twice; the last one holds.");
  }
  m_codecs.insert_or_assign(type, std::move(codec));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = m_byName.find(std::string(name));
  return it == m_byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  auto it = m_byType.find(type);
  return it == m_byType.end() ? nullptr : it->second;
}

std::vector<std::string_view> ComponentRegistry::TypeNames() const {
  std::vector<std::string_view> names;
  for (const auto& t : m_types) names.push_back(t->Name());
  return names;
}

const CodecBase* ComponentRegistry::FindCodec(std::type_index type) const {
  auto it = m_codecs.find(type);
  return it == m_codecs.end() ? nullptr : it->second.get();
}

std::vector<std::string> ComponentRegistry::CheckRegistrations() const {
  std::vector<std::string> problems;
  for (const auto& type : m_types) {
    for (const ComponentField& f : type->OwnFields()) {
      const std::string missing = f.codec->MissingRegistration();
      if (!missing.empty()) {
        problems.push_back(type->Name() + "." + f.name + ": its value type " + missing +
                           " is not registered (RegisterStruct, RegisterEnum or RegisterValue)");
      }
    }
    if (type->m_base && !Find(*type->m_base)) {
      problems.push_back(type->Name() + ": its Base<...>() type is not registered (RegisterAbstract or RegisterComponent)");
    }
  }
  // A concrete type that is-a registered type B must say so, or B's fields would not load on it.
  for (const auto& type : m_types) {
    const Component* proto = type->Prototype();
    if (!proto) continue;
    std::vector<const ComponentType*> chain;
    for (const ComponentType* t = type.get(); t && std::find(chain.begin(), chain.end(), t) == chain.end();
         t = t->m_base ? Find(*t->m_base) : nullptr) {
      chain.push_back(t);
    }
    for (const auto& other : m_types) {
      // Types without fields of their own have nothing that could fail to load, and Transform is
      // exempt.
      if (other.get() == type.get() || other->OwnFields().empty() || other->IsTransform()) continue;
      if (std::find(chain.begin(), chain.end(), other.get()) != chain.end()) continue;
      // m_isA tests the real C++ object, the chain only what was declared; a difference between
      // the two is what gets reported.
      if (other->m_isA && other->m_isA(*proto)) {
        problems.push_back(type->Name() + " derives from " + other->Name() +
                           " but does not declare .Base<" + other->Name() + ">(): its fields would not load");
      }
    }
  }
  return problems;
}

}  // namespace platform
