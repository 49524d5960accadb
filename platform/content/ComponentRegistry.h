#pragma once
// ComponentRegistry: every component type that content can name, with its serialized fields.
// One registry per World (a WorldService). It drives loading, validation, template
// instantiation and the debug inspector. Register each module's types in one function beside
// the classes, called once per World before content is loaded:
//
//   void RegisterStageComponents(platform::ComponentRegistry& r) {
//     r.RegisterEnum<GameStatus>("GameStatus", {{"PLAY", GameStatus::PLAY},
//                                               {"GAMEOVER", GameStatus::GAMEOVER},
//                                               {"CLEAR", GameStatus::CLEAR}});
//     r.RegisterStruct<FlagInfo>("FlagInfo")
//         .Field("Label", &FlagInfo::Label)
//         .Field("EachFlag", &FlagInfo::EachFlag).FlagNumber()
//         .Field("EachFlags", &FlagInfo::EachFlags).FlagNumber()   // each element -1..31
//         .Field("State", &FlagInfo::State)
//         .Field("OnSceneObject", &FlagInfo::OnSceneObject)        // Ref<GameObject>
//         .Field("GetItemObject", &FlagInfo::GetItemObject)        // Ref<ItemObject>
//         .Field("AfterExecutionLogic", &FlagInfo::AfterExecutionLogic);  // Ref<BaseLogic>
//     r.RegisterComponent<FlagController>()                        // named "FlagController"
//         .Field("FlagInfos", &FlagController::FlagInfos)          // std::vector<FlagInfo>
//         .Field("PreFlags", &FlagController::PreFlags).FlagNumber()
//         .Field("PreLogics", &FlagController::PreLogics);         // std::vector<Ref<BaseLogic>>
//     r.RegisterAbstract<BaseLogic>()                              // fields shared by all logics
//         .Field("_afterLogics", &BaseLogic::_afterLogics);
//     r.RegisterComponent<UpdateFlagLogic>().Base<BaseLogic>()     // inherits "_afterLogics"
//         .Field("OnFlagNum", &UpdateFlagLogic::OnFlagNum).FlagNumber()
//             .Help("動作時に立てるフラグ").ReadOnly();
//     r.RegisterComponent<ItemObject>()
//         .Field("ItemIcon", &ItemObject::ItemIcon);               // platform::Resource<Sprite>
//   }
//
// A field binds an exact content name to a data member (of the type or of a base class) or to
// a getter/setter pair. Private members: make the registration function a friend of the class.
// Modifiers after a field apply to it: FlagNumber(), Range(min, max), Help(text), ReadOnly().
// Field types: see FieldCodec.h; enums, structs and custom values are registered here too.
// Components are created through the registry with GameObject::AddComponent<T>(), so they
// need a default constructor that sets the defaults content does not override.

#include <cassert>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/content/RegisteredCodecs.h"
#include "platform/core/WorldService.h"

namespace platform {

class World;
class ComponentRegistry;

/// A registered component type: its content name, factory and serialized fields.
class ComponentType {
 public:
  const std::string& Name() const { return m_name; }
  std::type_index Type() const { return m_type; }
  /// Registered with RegisterAbstract: holds fields for derived types, cannot be created.
  bool IsAbstract() const { return !m_create; }
  bool IsTransform() const { return m_isTransform; }

  /// Fields registered on this type itself.
  const std::vector<ComponentField>& OwnFields() const { return m_fields; }
  /// Every field, those of base types (Base<B>()) first.
  std::vector<const ComponentField*> Fields() const;
  const ComponentField* FindField(std::string_view name) const;

  /// Add a new instance to `object` (its hooks follow the object's rules).
  Component& Create(GameObject& object) const { return m_create(object); }
  /// A default instance, never attached to an object: for type checks and default values.
  const Component* Prototype() const;
  TypeProbe Probe() const { return {Prototype(), m_isTransform}; }

  /// Field values of `component` (which must be of this type) as the inspector shows them.
  Json Show(const Component& component) const;

 private:
  friend class ComponentRegistry;
  template <class T>
  friend class ComponentBuilder;
  ComponentType(const ComponentRegistry& registry, std::string name, std::type_index type)
      : m_registry(&registry), m_name(std::move(name)), m_type(type) {}

  const ComponentRegistry* m_registry;
  std::string m_name;
  std::type_index m_type;
  bool m_isTransform = false;
  std::optional<std::type_index> m_base;
  std::vector<ComponentField> m_fields;
  std::function<Component&(GameObject&)> m_create;
  std::function<std::unique_ptr<Component>()> m_makePrototype;
  bool (*m_isA)(const Component&) = nullptr;  // is the component an instance of this type
  mutable std::unique_ptr<Component> m_prototype;
};

template <class T>
class ComponentBuilder final : public FieldListBuilder<Component, T, ComponentBuilder<T>> {
 public:
  ComponentBuilder(ComponentType& type, const CodecLookup& lookup)
      : FieldListBuilder<Component, T, ComponentBuilder<T>>(type.m_fields, lookup), m_type(&type) {}

  /// T derives from B, registered too: T's content also sets B's fields.
  template <class B>
  ComponentBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
    m_type->m_base = std::type_index(typeid(B));
    return *this;
  }

 private:
  ComponentType* m_type;
};

template <class S>
class StructBuilder final : public FieldListBuilder<S, S, StructBuilder<S>> {
 public:
  StructBuilder(std::vector<FieldInfo<S>>& fields, const CodecLookup& lookup)
      : FieldListBuilder<S, S, StructBuilder<S>>(fields, lookup) {}
};

class ComponentRegistry final : public WorldService, public CodecLookup {
 public:
  /// Registers the core's Transform ("position", "rotation" in Euler degrees, "scale").
  explicit ComponentRegistry(World& world);
  ~ComponentRegistry() override;

  /// A component type content can create. Named after the class unless a name is given.
  template <class T>
  ComponentBuilder<T> RegisterComponent(std::string name = std::string(TypeNameOf<T>())) {
    static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
    ComponentType& type = AddType(std::move(name), std::type_index(typeid(T)));
    type.m_isA = &IsInstance<T>;
    type.m_create = [](GameObject& object) -> Component& { return object.AddComponent<T>(); };
    type.m_makePrototype = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    return ComponentBuilder<T>(type, *this);
  }
  /// A base class whose fields derived types inherit through Base<T>(); content cannot create it.
  template <class T>
  ComponentBuilder<T> RegisterAbstract(std::string name = std::string(TypeNameOf<T>())) {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentType& type = AddType(std::move(name), std::type_index(typeid(T)));
    type.m_isA = &IsInstance<T>;
    return ComponentBuilder<T>(type, *this);
  }
  /// A plain struct used as a field value (alone, in lists, nested in other structs).
  template <class S>
  StructBuilder<S> RegisterStruct(std::string name = std::string(TypeNameOf<S>())) {
    static_assert(std::is_default_constructible_v<S> && std::is_copy_assignable_v<S>);
    auto codec = std::make_shared<StructCodec<S>>(std::move(name));
    StructCodec<S>& ref = *codec;
    AddCodec(std::type_index(typeid(S)), std::move(codec));
    return StructBuilder<S>(ref.Fields(), *this);
  }
  /// An enum class, authored by member name.
  template <class E>
  void RegisterEnum(std::string name, std::vector<std::pair<std::string, E>> members) {
    static_assert(std::is_enum_v<E>);
    AddCodec(std::type_index(typeid(E)), std::make_shared<EnumCodec<E>>(std::move(name), std::move(members)));
  }
  /// A value type of an engine module (a physics material, an animation curve...).
  template <class V>
  void RegisterValue(std::string name, ValueReader<V> read, ValueShower<V> show = {}) {
    AddCodec(std::type_index(typeid(V)),
             std::make_shared<CustomCodec<V>>(std::move(name), std::move(read), std::move(show)));
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;
  template <class T>
  const ComponentType* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  /// Every type, in registration order (the inspector lists them).
  const std::vector<std::unique_ptr<ComponentType>>& Types() const { return m_types; }
  std::vector<std::string_view> TypeNames() const;

  const CodecBase* FindCodec(std::type_index type) const override;

  /// Registration mistakes: value types nobody registered, bases not declared with Base<B>().
  std::vector<std::string> CheckRegistrations() const;

 private:
  template <class T>
  static bool IsInstance(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
  }
  ComponentType& AddType(std::string name, std::type_index type);
  void AddCodec(std::type_index type, std::shared_ptr<const CodecBase> codec);

  World* m_world;
  std::vector<std::unique_ptr<ComponentType>> m_types;
  std::unordered_map<std::string, ComponentType*> m_byName;
  std::unordered_map<std::type_index, ComponentType*> m_byType;
  std::unordered_map<std::type_index, std::shared_ptr<const CodecBase>> m_codecs;
};

}  // namespace platform
