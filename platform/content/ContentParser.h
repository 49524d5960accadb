#pragma once
// ContentParser: reads one scene or template document into a ContentTree, checking everything
// (object keys, component types, fields, values, ids, references) and collecting every problem
// of the file into the ParseContext. Creates nothing.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/content/ContentTree.h"
#include "platform/content/ParseContext.h"

namespace platform {

class ComponentRegistry;

/// Parse `text` as JSON (comments allowed); on failure report where and why to `ctx`.
std::optional<Json> ParseJsonText(const std::string& text, ParseContext& ctx);

class ContentParser {
 public:
  /// Dangling references of a file that get a "did you mean" hint; later ones are listed bare.
  static constexpr size_t kMaxSuggestedReferences = 16;

  ContentParser(const ComponentRegistry& registry, ParseContext& ctx) : m_registry(registry), m_ctx(ctx) {}

  /// The checked tree, or null when the document has any problem (all of them are in ctx).
  /// A template (`singleRoot`) has exactly one root object.
  std::shared_ptr<ContentTree> Parse(const Json& document, bool singleRoot);

 private:
  struct IdEntry {
    int32_t object = -1;     // object index (the id names an object, or the object of a component)
    int32_t component = -1;  // component slot when the id names a component
    const ComponentType* type = nullptr;
  };

  void ReadObjects(const Json& list, int32_t parent);
  void ReadObject(const Json& json, int32_t parent);
  void ReadTransform(const Json& json, ObjectDesc& object);
  void ReadComponent(const Json& json, int32_t objectIndex);
  std::vector<Writer<Component>> ReadFields(const Json& json, const ComponentType& type);
  void DeclareId(const Json& json, IdEntry entry);
  void ResolveReferences();
  int32_t ResolveComponent(const PendingReference& ref, const IdEntry& entry);

  const ComponentRegistry& m_registry;
  ParseContext& m_ctx;
  std::shared_ptr<ContentTree> m_tree;
  std::unordered_map<std::string, IdEntry> m_ids;
  std::unordered_map<std::string, std::string> m_idPointers;
  std::vector<std::vector<const ComponentType*>> m_slotTypes;  // per object: Transform, then components
};

}  // namespace platform
