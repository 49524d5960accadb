#pragma once
// Field codecs: how one C++ value type is read from content JSON and shown by the inspector.
// Reading gives either a ready value (content without references, copied into each instance) or
// a writer that needs the instance being built (references to objects created with it).
// The built-in codecs are in BuiltinCodecs.h and ReferenceCodecs.h; enums, plain structs and
// custom value types are registered with the ComponentRegistry (RegisteredCodecs.h).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/content/ParseContext.h"

namespace platform {

class Component;
class GameObject;

/// Made for one instantiation: maps the file's reference table to the objects just created.
struct BuildContext {
  const std::vector<int32_t>* referenceSlots = nullptr;  ///< reference index -> slot
  GameObject* const* objects = nullptr;                  ///< by object index in the file
  Component* const* components = nullptr;                ///< by component slot in the file
};

template <class V>
using Writer = std::function<void(V&, const BuildContext&)>;

/// The outcome of reading one value.
template <class V>
struct Parsed {
  bool ok = false;
  std::optional<V> value;  ///< set when the value needs nothing from the instance
  Writer<V> writer;        ///< set otherwise

  static Parsed Fail() { return {}; }
  static Parsed Value(V v) {
    Parsed p;
    p.ok = true;
    p.value.emplace(std::move(v));
    return p;
  }
  static Parsed Deferred(Writer<V> w) {
    Parsed p;
    p.ok = true;
    p.writer = std::move(w);
    return p;
  }
  void Apply(V& target, const BuildContext& build) const {
    if (value) {
      target = *value;
    } else if (writer) {
      writer(target, build);
    }
  }
};

/// Limits a field puts on its numbers (on each element of a list too).
struct FieldRules {
  std::optional<double> min;
  std::optional<double> max;
  bool flagNumber = false;  ///< -1 (no flag) or 0..31
};

class CodecBase {
 public:
  virtual ~CodecBase() = default;
  /// What content must give, for messages and the inspector: "an integer", "a list of FlagInfo".
  virtual std::string Describe(const FieldRules& rules) const = 0;
  /// Name of a value type the field needs but nobody registered; empty when complete.
  virtual std::string MissingRegistration() const { return {}; }
};

template <class V>
class Codec : public CodecBase {
 public:
  /// Read `json` (at ctx.Pointer()); on a bad value report it to `ctx` and return Fail().
  virtual Parsed<V> Read(const Json& json, ParseContext& ctx, const FieldRules& rules) const = 0;
  /// The value as the inspector shows it.
  virtual Json Show(const V& value) const = 0;

 protected:
  Parsed<V> Mismatch(const Json& json, ParseContext& ctx, const FieldRules& rules) const {
    ctx.Fail("expected " + this->Describe(rules) + ", got " + DescribeJson(json));
    return Parsed<V>::Fail();
  }
};

/// Finds the codec of an enum, struct or custom type registered by name (the ComponentRegistry).
class CodecLookup {
 public:
  virtual ~CodecLookup() = default;
  virtual const CodecBase* FindCodec(std::type_index type) const = 0;
};

}  // namespace platform
