/*
 * Converts between JSON and typed field values, one codec class per kind of type. Read checks the
 * JSON's shape and, for numbers, the field's rules, and returns a Parsed that holds a value, a
 * failure, or a deferred step to run later with a BuildContext; Show goes the other way, and
 * Describe words what is accepted. MakeCodec chooses the class at compile time and nests list
 * codecs around their element's codec. LazyCodec keeps a pointer to the CodecLookup and asks it at
 * run time, so that lookup has to outlive the codecs made with it.
 */
#pragma once
// The built-in field codecs: bool, integers, floating point, std::string, Vec2/Vec3/Vec4, Quat
// (Euler degrees [x, y, z]), Color, the references (ReferenceCodecs.h), std::vector of any of
// these, and MakeCodec<V>(), which picks the codec of a field's C++ type. Types it does not
// know (enums, structs, custom values) are looked up in the registry when a file is read.

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/content/ReferenceCodecs.h"
#include "platform/core/Math.h"
#include "platform/core/TypeName.h"

namespace platform {

namespace content_detail {

std::string DescribeNumberRules(const char* noun, const FieldRules& rules);
bool NumberFits(double value, const FieldRules& rules);
std::optional<Color> ReadColor(const Json& json);
Json ShowFloats(const float* values, int count);

// The primary templates are false and have no Target or Element, so MakeCodec tests value before
// it names them; the specialisations unwrap the inner type, such as float from std::vector<float>.
template <class T>
struct RefTraits : std::false_type {};
template <class U>
struct RefTraits<Ref<U>> : std::true_type {
  using Target = U;
};
template <class T>
struct ResourceTraits : std::false_type {};
template <class U>
struct ResourceTraits<Resource<U>> : std::true_type {
  using Target = U;
};
template <class T>
struct ListTraits : std::false_type {};
template <class E, class A>
struct ListTraits<std::vector<E, A>> : std::true_type {
  using Element = E;
};

}  // namespace content_detail

class BoolCodec final : public Codec<bool> {
 public:
  std::string Describe(const FieldRules&) const override { return "true or false"; }
  Parsed<bool> Read(const Json& json, ParseContext& ctx, const FieldRules& rules) const override {
    // Nothing is converted: 0, 1 and the string "true" are mismatches.
    if (!json.is_boolean()) return Mismatch(json, ctx, rules);
    return Parsed<bool>::Value(json.get<bool>());
  }
  Json Show(const bool& value) const override { return value; }
};

template <class I>
class IntegerCodec final : public Codec<I> {
 public:
  std::string Describe(const FieldRules& rules) const override {
    if (rules.flagNumber) return "a flag number -1..31 (-1: no flag)";
    return content_detail::DescribeNumberRules("an integer", rules);
  }
  Parsed<I> Read(const Json& json, ParseContext& ctx, const FieldRules& rules) const override {
    // A number written as 3.0 is a float to the JSON parser and is refused, even though its value
    // is whole.
    if (!json.is_number_integer()) return this->Mismatch(json, ctx, rules);
    // Unsigned values are fetched as uint64_t, since one above the int64_t range would come out
    // negative through the signed fetch.
    const double d = json.is_number_unsigned() ? static_cast<double>(json.template get<uint64_t>())
                                               : static_cast<double>(json.template get<int64_t>());
    // A copy, because the flag range replaces whatever min and max the field has, while Mismatch
    // still gets the original rules.
    FieldRules limits = rules;
    if (rules.flagNumber) {
      limits.min = -1;
      limits.max = 31;
    }
    // Both the C++ type and the rules bound the value. A uint8_t field refuses 300, which a plain
    // narrowing to 8 bits would turn into 44; an unsigned flag field refuses -1 although the flag
    // range allows it.
    if (d < static_cast<double>(std::numeric_limits<I>::min()) ||
        d > static_cast<double>(std::numeric_limits<I>::max()) || !content_detail::NumberFits(d, limits)) {
      return this->Mismatch(json, ctx, rules);
    }
    return Parsed<I>::Value(static_cast<I>(d));
  }
  Json Show(const I& value) const override { return value; }
};

template <class F>
class FloatCodec final : public Codec<F> {
 public:
  std::string Describe(const FieldRules& rules) const override {
    return content_detail::DescribeNumberRules("a number", rules);
  }
  Parsed<F> Read(const Json& json, ParseContext& ctx, const FieldRules& rules) const override {
    if (!json.is_number()) return this->Mismatch(json, ctx, rules);
    const double d = json.template get<double>();
    // Checked as a double, before the cast converts it to F. Whole numbers such as 2 pass
    // is_number as well.
    if (!content_detail::NumberFits(d, rules)) return this->Mismatch(json, ctx, rules);
    return Parsed<F>::Value(static_cast<F>(d));
  }
  Json Show(const F& value) const override { return value; }
};

class StringCodec final : public Codec<std::string> {
 public:
  std::string Describe(const FieldRules&) const override { return "a string"; }
  Parsed<std::string> Read(const Json& json, ParseContext& ctx, const FieldRules& rules) const override {
    if (!json.is_string()) return Mismatch(json, ctx, rules);
    return Parsed<std::string>::Value(json.get<std::string>());
  }
  Json Show(const std::string& value) const override { return value; }
};

/// Vec2, Vec3, Vec4: [x, y], [x, y, z], [x, y, z, w].
template <class V>
class VectorCodec final : public Codec<V> {
  static constexpr int kCount = V::length();

 public:
  std::string Describe(const FieldRules&) const override {
    // Indexed by component count, so the two empty entries only pad: a Vec3 has kCount 3 and gets
    // "[x, y, z]".
    static constexpr const char* kForms[] = {"", "", "[x, y]", "[x, y, z]", "[x, y, z, w]"};
    return kForms[kCount];
  }
  Parsed<V> Read(const Json& json, ParseContext& ctx, const FieldRules& rules) const override {
    // The length must match exactly; a Vec3 given two numbers is a mismatch, not padded with
    // zeros. The rules' number limits are not applied to the components.
    if (!json.is_array() || json.size() != static_cast<size_t>(kCount)) return this->Mismatch(json, ctx, rules);
    V v(0.0f);
    for (int i = 0; i < kCount; ++i) {
      if (!json[static_cast<size_t>(i)].is_number()) return this->Mismatch(json, ctx, rules);
      v[i] = json[static_cast<size_t>(i)].template get<float>();
    }
    return Parsed<V>::Value(v);
  }
  Json Show(const V& value) const override { return content_detail::ShowFloats(&value[0], kCount); }
};

/// Rotations are authored as Euler angles in degrees, applied z, then x, then y.
class QuatCodec final : public Codec<Quat> {
 public:
  std::string Describe(const FieldRules&) const override { return "Euler angles in degrees [x, y, z]"; }
  Parsed<Quat> Read(const Json& json, ParseContext& ctx, const FieldRules& rules) const override {
    if (!json.is_array() || json.size() != 3) return Mismatch(json, ctx, rules);
    for (const Json& e : json) {
      if (!e.is_number()) return Mismatch(json, ctx, rules);
    }
    return Parsed<Quat>::Value(math::Euler(json[0].get<float>(), json[1].get<float>(), json[2].get<float>()));
  }
  // The quaternion does not keep the authored angles, so this may show a different triple for the
  // same rotation.
  Json Show(const Quat& value) const override {
    const Vec3 e = math::ToEuler(value);
    return content_detail::ShowFloats(&e[0], 3);
  }
};

class ColorCodec final : public Codec<Color> {
 public:
  std::string Describe(const FieldRules&) const override {
    return "a colour [r, g, b] or [r, g, b, a] (channels 0..1) or \"#rrggbb\" / \"#rrggbbaa\"";
  }
  Parsed<Color> Read(const Json& json, ParseContext& ctx, const FieldRules& rules) const override {
    auto c = content_detail::ReadColor(json);
    if (!c) return Mismatch(json, ctx, rules);
    return Parsed<Color>::Value(*c);
  }
  // Shown as four channels whichever form the file used, so the alpha is spelled out even when it
  // was left out.
  Json Show(const Color& c) const override {
    const float v[] = {c.r, c.g, c.b, c.a};
    return content_detail::ShowFloats(v, 4);
  }
};

/// std::vector<E>: a JSON list; each element read by E's codec under the same rules.
template <class E>
class ListCodec final : public Codec<std::vector<E>> {
 public:
  explicit ListCodec(std::shared_ptr<const Codec<E>> element) : m_element(std::move(element)) {}
  std::string Describe(const FieldRules& rules) const override {
    return "a list of " + m_element->Describe(rules);
  }
  // Passes on the element's answer, so a list of an unregistered enum names the enum.
  std::string MissingRegistration() const override { return m_element->MissingRegistration(); }

  Parsed<std::vector<E>> Read(const Json& json, ParseContext& ctx, const FieldRules& rules) const override {
    if (!json.is_array()) return this->Mismatch(json, ctx, rules);
    std::vector<Parsed<E>> parts;
    parts.reserve(json.size());
    bool ok = true;
    bool allValues = true;
    // Every element is read even after one has failed, so one pass can report all the bad ones.
    for (size_t i = 0; i < json.size(); ++i) {
      auto child = ctx.Enter(i);
      parts.push_back(m_element->Read(json[i], ctx, rules));
      ok = ok && parts.back().ok;
      allValues = allValues && parts.back().value.has_value();
    }
    if (!ok) return Parsed<std::vector<E>>::Fail();
    if constexpr (std::is_same_v<E, bool>) allValues = true;  // no references in a list of bools
    if (allValues) {
      std::vector<E> values;
      values.reserve(parts.size());
      for (Parsed<E>& p : parts) values.push_back(std::move(*p.value));
      return Parsed<std::vector<E>>::Value(std::move(values));
    }
    // std::vector<bool> hands out proxies rather than bool references, so the deferred branch
    // below is not compiled for it.
    if constexpr (std::is_same_v<E, bool>) {
      return Parsed<std::vector<E>>::Fail();  // unreachable
    } else {
      // One element without a value is enough to defer the whole list. The step owns the parts and
      // leaves them unchanged, so it can run for several outputs; clear before resize gives each
      // element a fresh start.
      return Parsed<std::vector<E>>::Deferred(
          [parts = std::move(parts)](std::vector<E>& out, const BuildContext& build) {
            out.clear();
            out.resize(parts.size());
            for (size_t i = 0; i < parts.size(); ++i) parts[i].Apply(out[i], build);
          });
    }
  }
  Json Show(const std::vector<E>& value) const override {
    Json list = Json::array();
    for (const E& e : value) list.push_back(m_element->Show(e));
    return list;
  }

 private:
  std::shared_ptr<const Codec<E>> m_element;
};

/// Enums, structs and custom values: the codec registered for V, found when first used.
template <class V>
class LazyCodec final : public Codec<V> {
 public:
  explicit LazyCodec(const CodecLookup& lookup) : m_lookup(&lookup) {}
  std::string Describe(const FieldRules& rules) const override {
    const Codec<V>* c = Resolve();
    return c ? c->Describe(rules) : std::string(TypeNameOf<V>());
  }
  std::string MissingRegistration() const override {
    const Codec<V>* c = Resolve();
    return c ? c->MissingRegistration() : std::string(TypeNameOf<V>());
  }
  Parsed<V> Read(const Json& json, ParseContext& ctx, const FieldRules& rules) const override {
    const Codec<V>* c = Resolve();
    // A missing registration surfaces here, as an error on the field being read, and not when the
    // codec is made; a field may therefore be declared before its value type is registered.
    if (!c) {
      ctx.Fail("the value type " + std::string(TypeNameOf<V>()) +
               " of this field is not registered (register it with the ComponentRegistry)");
      return Parsed<V>::Fail();
    }
    return c->Read(json, ctx, rules);
  }
  Json Show(const V& value) const override {
    const Codec<V>* c = Resolve();
    return c ? c->Show(value) : Json(nullptr);
  }

 private:
  // Only a hit is cached: after a miss the next call looks again, so a type registered later is
  // found. dynamic_cast also gives null when the codec under this type_index is for another value
  // type.
  const Codec<V>* Resolve() const {
    if (!m_resolved) m_resolved = dynamic_cast<const Codec<V>*>(m_lookup->FindCodec(std::type_index(typeid(V))));
    return m_resolved;
  }
  const CodecLookup* m_lookup;
  mutable const Codec<V>* m_resolved = nullptr;
};

/// The codec of field type V.
template <class V>
std::shared_ptr<const Codec<V>> MakeCodec(const CodecLookup& lookup) {
  // bool comes before the integer test because std::is_integral_v<bool> is true and it would get
  // an IntegerCodec. Enums are not integral, so they reach LazyCodec at the end.
  if constexpr (std::is_same_v<V, bool>) {
    return std::make_shared<BoolCodec>();
  } else if constexpr (std::is_integral_v<V>) {
    return std::make_shared<IntegerCodec<V>>();
  } else if constexpr (std::is_floating_point_v<V>) {
    return std::make_shared<FloatCodec<V>>();
  } else if constexpr (std::is_same_v<V, std::string>) {
    return std::make_shared<StringCodec>();
  } else if constexpr (std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3> || std::is_same_v<V, Vec4>) {
    return std::make_shared<VectorCodec<V>>();
  } else if constexpr (std::is_same_v<V, Quat>) {
    return std::make_shared<QuatCodec>();
  } else if constexpr (std::is_same_v<V, Color>) {
    return std::make_shared<ColorCodec>();
  } else if constexpr (content_detail::RefTraits<V>::value) {
    using U = typename content_detail::RefTraits<V>::Target;
    if constexpr (std::is_same_v<U, GameObject>) {
      return std::make_shared<ObjectRefCodec>();
    } else {
      static_assert(std::is_base_of_v<Object, U>, "Ref<T> fields point at objects or components");
      return std::make_shared<ComponentRefCodec<U>>();
    }
  } else if constexpr (content_detail::ResourceTraits<V>::value) {
    return std::make_shared<ResourceCodec<typename content_detail::ResourceTraits<V>::Target>>();
  } else if constexpr (content_detail::ListTraits<V>::value) {
    using E = typename content_detail::ListTraits<V>::Element;
    // Recurses on the element type: a vector of vectors of float becomes a ListCodec around a
    // ListCodec around a FloatCodec. lookup is passed down for a LazyCodec at the innermost level.
    return std::make_shared<ListCodec<E>>(MakeCodec<E>(lookup));
  } else {
    return std::make_shared<LazyCodec<V>>(lookup);
  }
}

}  // namespace platform
