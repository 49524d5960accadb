#pragma once
// Codecs of references: Ref<GameObject> and Ref<T> of components take the local id of an object
// or component in the same file and are checked once the whole file is read; Resource<T> takes
// a resource name and loads (so checks) the resource while the file is read.

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "platform/content/FieldCodec.h"
#include "platform/content/Resource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeName.h"

namespace platform {

/// Ref<GameObject>: the id of an object of the same file (or of a component on it), or null.
class ObjectRefCodec final : public Codec<Ref<GameObject>> {
 public:
  std::string Describe(const FieldRules&) const override { return "the id of an object in this file, or null"; }
  Parsed<Ref<GameObject>> Read(const Json& json, ParseContext& ctx, const FieldRules& rules) const override {
    if (json.is_null()) return Parsed<Ref<GameObject>>::Value({});
    if (!json.is_string() || json.get_ref<const std::string&>().empty()) return Mismatch(json, ctx, rules);
    const int32_t index = ctx.AddReference({json.get<std::string>(), ctx.Pointer(), true, "GameObject", nullptr});
    return Parsed<Ref<GameObject>>::Deferred([index](Ref<GameObject>& out, const BuildContext& build) {
      const int32_t slot = (*build.referenceSlots)[static_cast<size_t>(index)];
      out = slot < 0 ? nullptr : build.objects[slot];
    });
  }
  Json Show(const Ref<GameObject>& value) const override {
    return value ? Json(value->Name()) : Json(nullptr);
  }
};

/// Ref<U> of a component type: the id of a U component, or of an object that has exactly one.
/// U may be a base class; the target's type is checked when the file is read.
template <class U>
class ComponentRefCodec final : public Codec<Ref<U>> {
 public:
  std::string Describe(const FieldRules&) const override {
    return "a reference to a " + std::string(TypeNameOf<U>()) +
           " (the id of the component or of its object), or null";
  }
  Parsed<Ref<U>> Read(const Json& json, ParseContext& ctx, const FieldRules& rules) const override {
    if (json.is_null()) return Parsed<Ref<U>>::Value({});
    if (!json.is_string() || json.template get_ref<const std::string&>().empty()) {
      return this->Mismatch(json, ctx, rules);
    }
    const int32_t index = ctx.AddReference(
        {json.template get<std::string>(), ctx.Pointer(), false, std::string(TypeNameOf<U>()), &Accepts});
    return Parsed<Ref<U>>::Deferred([index](Ref<U>& out, const BuildContext& build) {
      const int32_t slot = (*build.referenceSlots)[static_cast<size_t>(index)];
      out = slot < 0 ? nullptr : dynamic_cast<U*>(build.components[slot]);
    });
  }
  Json Show(const Ref<U>& value) const override {
    if (!value) return nullptr;
    return value->GetGameObject().Name() + " (" + std::string(TypeNameOf<U>()) + ")";
  }

 private:
  static bool Accepts(const TypeProbe& probe) {
    if (probe.isTransform) return std::is_base_of_v<U, Transform>;
    return dynamic_cast<const U*>(probe.prototype) != nullptr;
  }
};

/// Resource<T>: a resource name, loaded (and so checked) when the file is read; or null.
template <class T>
class ResourceCodec final : public Codec<Resource<T>> {
 public:
  std::string Describe(const FieldRules&) const override {
    return "the name of a " + std::string(TypeNameOf<T>()) + " resource, or null";
  }
  Parsed<Resource<T>> Read(const Json& json, ParseContext& ctx, const FieldRules& rules) const override {
    if (json.is_null()) return Parsed<Resource<T>>::Value({});
    if (!json.is_string()) return this->Mismatch(json, ctx, rules);
    const std::string name = json.template get<std::string>();
    auto loaded = ctx.LoadResource(std::type_index(typeid(T)), name);
    if (!loaded) {
      ctx.Fail(loaded.Message());
      return Parsed<Resource<T>>::Fail();
    }
    return Parsed<Resource<T>>::Value(Resource<T>(name, std::static_pointer_cast<const T>(loaded.Value())));
  }
  Json Show(const Resource<T>& value) const override {
    return value.Name().empty() ? Json(nullptr) : Json(value.Name());
  }
};

}  // namespace platform
