#pragma once
// FieldInfo: one serialized field of a component or struct type (its content name, inspector
// metadata and how it is read and shown), and FieldListBuilder, the chainable calls that add
// fields to a type: Field(name, &Type::member), Property(name, getter, setter), and the
// modifiers that apply to the last field: Help, ReadOnly, FlagNumber, Range.

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/content/BuiltinCodecs.h"

namespace platform {

/// One serialized field of a component type (Owner = Component) or of a struct type.
template <class Owner>
struct FieldInfo {
  std::string name;
  std::string help;       ///< help-box text the inspector shows above the field
  bool readOnly = false;  ///< the inspector shows the field but does not edit it
  FieldRules rules;
  std::shared_ptr<const CodecBase> codec;
  /// Reads the field's JSON; an empty writer after reporting a problem.
  std::function<Writer<Owner>(const Json&, ParseContext&, const FieldRules&)> read;
  std::function<Json(const Owner&)> show;

  std::string Describe() const { return codec->Describe(rules); }
};

/// Adds fields to a component or struct type. Returned by the registry's Register... calls.
template <class Owner, class Target, class Self>
class FieldListBuilder {
 public:
  /// A field bound to a data member of the type or of one of its bases.
  template <class V, class C>
  Self& Field(std::string name, V C::*member) {
    static_assert(std::is_base_of_v<C, Target>, "the member must belong to the type or a base of it");
    auto codec = MakeCodec<V>(*m_lookup);
    FieldInfo<Owner>& field = Add(std::move(name), codec);
    field.read = [codec, member](const Json& json, ParseContext& ctx, const FieldRules& rules) -> Writer<Owner> {
      Parsed<V> parsed = codec->Read(json, ctx, rules);
      if (!parsed.ok) return {};
      if (parsed.value) {
        return [member, v = std::move(*parsed.value)](Owner& o, const BuildContext&) {
          static_cast<C&>(o).*member = v;
        };
      }
      return [member, w = std::move(parsed.writer)](Owner& o, const BuildContext& b) {
        w(static_cast<C&>(o).*member, b);
      };
    };
    field.show = [codec, member](const Owner& o) { return codec->Show(static_cast<const C&>(o).*member); };
    return Me();
  }

  /// A field bound to a getter and a setter (Transform's "position" is LocalPosition/SetLocalPosition).
  template <class C, class R, class P>
  Self& Property(std::string name, R (C::*getter)() const, void (C::*setter)(P)) {
    return Accessors<C, std::decay_t<R>>(
        std::move(name), [getter](const C& c) { return (c.*getter)(); },
        [setter](C& c, const std::decay_t<R>& v) { (c.*setter)(v); });
  }

  /// A field bound to free accessor functions, for values a type keeps in another form
  /// (an Animator's shared controller authored as a resource name).
  template <class C, class R, class P>
  Self& Property(std::string name, R (*getter)(const C&), void (*setter)(C&, P)) {
    return Accessors<C, std::decay_t<R>>(
        std::move(name), [getter](const C& c) { return getter(c); },
        [setter](C& c, const std::decay_t<R>& v) { setter(c, v); });
  }

  /// Help-box text shown above the last field in the inspector.
  Self& Help(std::string text) {
    Last().help = std::move(text);
    return Me();
  }
  /// The inspector shows the last field without letting it be edited (content still sets it).
  Self& ReadOnly() {
    Last().readOnly = true;
    return Me();
  }
  /// The last field (an int, or a list of ints) holds flag numbers: -1 (no flag) or 0..31.
  Self& FlagNumber() {
    Last().rules.flagNumber = true;
    return Me();
  }
  /// The last field's numbers (each element of a list) must lie in [min, max].
  Self& Range(double min, double max) {
    Last().rules.min = min;
    Last().rules.max = max;
    return Me();
  }

 private:
  // Both Property forms: read the value, and for values that hold references let the writer
  // patch a copy of the current value before it is set back.
  template <class C, class V, class Get, class Set>
  Self& Accessors(std::string name, Get get, Set set) {
    static_assert(std::is_base_of_v<C, Target>, "the accessors must belong to the type or a base of it");
    auto codec = MakeCodec<V>(*m_lookup);
    FieldInfo<Owner>& field = Add(std::move(name), codec);
    field.read = [codec, get, set](const Json& json, ParseContext& ctx, const FieldRules& rules) -> Writer<Owner> {
      Parsed<V> parsed = codec->Read(json, ctx, rules);
      if (!parsed.ok) return {};
      return [get, set, p = std::move(parsed)](Owner& o, const BuildContext& b) {
        C& c = static_cast<C&>(o);
        if (p.value) {
          set(c, *p.value);
        } else {
          V v = get(c);
          p.writer(v, b);
          set(c, v);
        }
      };
    };
    field.show = [codec, get](const Owner& o) { return codec->Show(get(static_cast<const C&>(o))); };
    return Me();
  }

 protected:
  FieldListBuilder(std::vector<FieldInfo<Owner>>& fields, const CodecLookup& lookup)
      : m_fields(&fields), m_lookup(&lookup) {}

 private:
  Self& Me() { return static_cast<Self&>(*this); }
  FieldInfo<Owner>& Last() {
    assert(!m_fields->empty() && "add a field before its modifiers");
    return m_fields->back();
  }
  FieldInfo<Owner>& Add(std::string name, std::shared_ptr<const CodecBase> codec) {
    for (FieldInfo<Owner>& f : *m_fields) {
      if (f.name == name) {
        assert(false && "field registered twice");
        f = FieldInfo<Owner>{};
        f.name = std::move(name);
        f.codec = std::move(codec);
        return f;
      }
    }
    m_fields->push_back(FieldInfo<Owner>{});
    m_fields->back().name = std::move(name);
    m_fields->back().codec = std::move(codec);
    return m_fields->back();
  }
  std::vector<FieldInfo<Owner>>* m_fields;
  const CodecLookup* m_lookup;
};

using ComponentField = FieldInfo<Component>;

}  // namespace platform
