#pragma once
// ParseContext: what a field reader sees while a content file is read: the file and the JSON
// pointer of the value at hand, the list of problems found so far, the resources, and the
// references of the file that are checked once the whole file has been read.
//
// A custom value reader (ComponentRegistry::RegisterValue) reports a bad value with Fail(),
// which records the file, the current pointer and the message, and returns nothing:
//
//   [](const platform::Json& json, platform::ParseContext& ctx) -> std::optional<Friction> {
//     if (!json.is_number()) { ctx.Fail("expected a friction number, got " + platform::DescribeJson(json)); return {}; }
//     return Friction{json.get<float>()};
//   }

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/content/JsonText.h"
#include "platform/core/Result.h"

namespace platform {

/// Content JSON. Keys keep their file order, so problems are listed in the order of the file.
using Json = nlohmann::ordered_json;

class Component;
class Resources;

/// One problem found in a content file.
struct ContentProblem {
  std::string file;     ///< relative to the content root: "scenes/Title.json"
  std::string pointer;  ///< JSON pointer (RFC 6901) of the offending value; empty: the whole file
  std::string message;  ///< what was expected and what was found

  /// "scenes/Title.json:/objects/2/layer: expected a layer 0..31, got the number 40"
  std::string ToString() const;
  bool operator==(const ContentProblem&) const = default;
};

/// The problems one per line: the message of a failed load.
std::string JoinProblems(const std::vector<ContentProblem>& problems);

/// Short description of a JSON value for messages: "the number 40", "the string \"a\"", "a list".
std::string DescribeJson(const Json& value);

/// " (did you mean \"FlagInfos\"?)" when a candidate is close to `name`, else "".
std::string SuggestName(std::string_view name, const std::vector<std::string_view>& candidates);

/// What a reference reader needs to know about the component type a reference points at.
struct TypeProbe {
  const Component* prototype = nullptr;  ///< a default instance of the type (null for Transform)
  bool isTransform = false;
};

/// A reference read from content, checked once every id of the file is known.
struct PendingReference {
  std::string id;
  std::string pointer;
  /// Ref<GameObject>: an object is wanted; otherwise a component accepted by `accepts`.
  bool wantsObject = false;
  std::string expectedType;
  bool (*accepts)(const TypeProbe&) = nullptr;
};

class ParseContext {
 public:
  /// `file` names the file in messages; `resources` may be null when nothing is loaded by name.
  ParseContext(std::string file, Resources* resources);

  const std::string& File() const { return m_file; }
  /// JSON pointer of the value being read.
  const std::string& Pointer() const { return m_pointer; }

  /// Report a problem with the value being read (say what was expected and what was found).
  void Fail(std::string message);
  /// Report a problem with the value at `pointer`.
  void FailAt(std::string pointer, std::string message);
  const std::vector<ContentProblem>& Problems() const { return m_problems; }
  std::vector<ContentProblem> TakeProblems() { return std::move(m_problems); }

  /// While alive, the pointer is one level deeper. Made by Enter().
  class [[nodiscard]] Child {
   public:
    ~Child() { m_ctx.m_pointer.resize(m_length); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

   private:
    friend class ParseContext;
    Child(ParseContext& ctx, size_t length) : m_ctx(ctx), m_length(length) {}
    ParseContext& m_ctx;
    size_t m_length;
  };
  Child Enter(std::string_view key);
  Child Enter(size_t index);

  /// The resource of `type` named `name`, through the Resources service (cached there).
  Result<std::shared_ptr<const void>> LoadResource(std::type_index type, const std::string& name);

  /// Remember a reference; returns its index in the file's reference table.
  int32_t AddReference(PendingReference reference);
  const std::vector<PendingReference>& References() const { return m_references; }

 private:
  std::string m_file;
  std::string m_pointer;
  Resources* m_resources;
  std::vector<ContentProblem> m_problems;
  std::vector<PendingReference> m_references;
};

}  // namespace platform
