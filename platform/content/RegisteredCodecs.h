/*
 * Turns JSON into values of registered types and turns such values back into JSON for display. A
 * struct is read in two stages: StructCodec checks each key at once and collects a writer per good
 * field, and the writers run later against a BuildContext, because a reference inside a field can
 * only be resolved then. Enum and custom values need no build step and come back complete. A
 * struct codec starts without fields, so they must be added through Fields() before it reads
 * anything.
 */
#pragma once
// Codecs of the value types registered by name with the ComponentRegistry: plain structs
// (read field by field from a JSON object), enum classes (read by member name) and custom
// values of engine modules (read by a function that reports its own problems).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/content/FieldInfo.h"

namespace platform {

/// A plain struct read from a JSON object, field by field; fields not given keep S's defaults.
template <class S>
class StructCodec final : public Codec<S> {
 public:
  explicit StructCodec(std::string name) : m_name(std::move(name)) {}
  // A FieldListBuilder keeps a pointer to the vector it is given, so the codec must neither move
  // nor be destroyed while fields are being added.
  std::vector<FieldInfo<S>>& Fields() { return m_fields; }
  const std::vector<FieldInfo<S>>& Fields() const { return m_fields; }

  std::string Describe(const FieldRules&) const override { return "a " + m_name + " record {\"field\": value, ...}"; }
  // Passes on the first gap a field's codec names, so one deep inside nested structs surfaces
  // here; an empty string means none.
  std::string MissingRegistration() const override {
    for (const FieldInfo<S>& f : m_fields) {
      std::string missing = f.codec->MissingRegistration();
      if (!missing.empty()) return missing;
    }
    return {};
  }
  Parsed<S> Read(const Json& json, ParseContext& ctx, const FieldRules& rules) const override {
    if (!json.is_object()) return this->Mismatch(json, ctx, rules);
    std::vector<Writer<S>> writers;
    bool ok = true;
    for (auto it = json.begin(); it != json.end(); ++it) {
      // Must be a named variable: it keeps the pointer on this key for the whole pass, so both the
      // unknown-field message and the field's own problems land there.
      auto child = ctx.Enter(it.key());
      const FieldInfo<S>* field = Find(it.key());
      if (!field) {
        std::vector<std::string_view> names;
        for (const FieldInfo<S>& f : m_fields) names.push_back(f.name);
        ctx.Fail("unknown field \"" + it.key() + "\" of " + m_name + SuggestName(it.key(), names));
        ok = false;
        continue;
      }
      // The field's own rules apply, not those passed in for the struct. An empty writer means the
      // problem is already reported; the loop goes on so that one read lists the bad fields
      // together.
      Writer<S> w = field->read(it.value(), ctx, field->rules);
      if (!w) {
        ok = false;
      } else {
        writers.push_back(std::move(w));
      }
    }
    if (!ok) return Parsed<S>::Fail();
    // Runs the writers in file order; an empty object has none and leaves out as it was.
    return Parsed<S>::Deferred([writers = std::move(writers)](S& out, const BuildContext& build) {
      for (const Writer<S>& w : writers) w(out, build);
    });
  }
  Json Show(const S& value) const override {
    Json out = Json::object();
    for (const FieldInfo<S>& f : m_fields) out[f.name] = f.show(value);
    return out;
  }

 private:
  const FieldInfo<S>* Find(std::string_view name) const {
    for (const FieldInfo<S>& f : m_fields) {
      if (f.name == name) return &f;
    }
    return nullptr;
  }
  std::string m_name;
  std::vector<FieldInfo<S>> m_fields;
};

/// An enum class read from its member name ("PLAY").
template <class E>
class EnumCodec final : public Codec<E> {
 public:
  EnumCodec(std::string name, std::vector<std::pair<std::string, E>> members)
      : m_name(std::move(name)), m_members(std::move(members)) {}
  std::string Describe(const FieldRules&) const override {
    std::string text = "a " + m_name + " name (one of";
    for (size_t i = 0; i < m_members.size(); ++i) text += (i ? ", " : " ") + m_members[i].first;
    return text + ")";
  }
  Parsed<E> Read(const Json& json, ParseContext& ctx, const FieldRules& rules) const override {
    if (json.is_string()) {
      for (const auto& [n, v] : m_members) {
        if (n == json.template get_ref<const std::string&>()) return Parsed<E>::Value(v);
      }
    }
    return this->Mismatch(json, ctx, rules);
  }
  Json Show(const E& value) const override {
    // If two names share a value, Read accepts both but the first registered is shown; a value
    // without a name appears as its number.
    for (const auto& [n, v] : m_members) {
      if (v == value) return n;
    }
    return static_cast<long long>(value);
  }

 private:
  std::string m_name;
  std::vector<std::pair<std::string, E>> m_members;
};

/// Reads a custom value type; on a bad value calls ctx.Fail(...) and returns nothing.
template <class V>
using ValueReader = std::function<std::optional<V>(const Json&, ParseContext&)>;
template <class V>
using ValueShower = std::function<Json(const V&)>;

template <class V>
class CustomCodec final : public Codec<V> {
 public:
  CustomCodec(std::string name, ValueReader<V> read, ValueShower<V> show)
      : m_name(std::move(name)), m_read(std::move(read)), m_show(std::move(show)) {}
  std::string Describe(const FieldRules&) const override { return "a " + m_name; }
  Parsed<V> Read(const Json& json, ParseContext& ctx, const FieldRules&) const override {
    // Lets a reader that returns nothing without calling Fail still produce a problem, so no
    // failure goes unreported.
    const size_t before = ctx.Problems().size();
    std::optional<V> v = m_read(json, ctx);
    if (!v) {
      if (ctx.Problems().size() == before) ctx.Fail("expected a " + m_name + ", got " + DescribeJson(json));
      return Parsed<V>::Fail();
    }
    return Parsed<V>::Value(std::move(*v));
  }
  Json Show(const V& value) const override { return m_show ? m_show(value) : Json(m_name); }

 private:
  std::string m_name;
  ValueReader<V> m_read;
  ValueShower<V> m_show;
};

}  // namespace platform
