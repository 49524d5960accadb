#pragma once
// Readable, namespace-free type names for logs and registries ("IngameManager").

#include <string_view>

namespace platform {

template <class T>
constexpr std::string_view TypeNameOf() {
  std::string_view name = __PRETTY_FUNCTION__;
  // "constexpr std::string_view platform::TypeNameOf() [with T = game::IngameManager; ...]"
  const auto start = name.find("T = ") + 4;
  auto end = name.find_first_of(";]", start);
  name = name.substr(start, end - start);
  // Drop namespaces but keep template arguments readable: cut at the last "::" before any '<'.
  const auto angle = name.find('<');
  const auto head = name.substr(0, angle);
  const auto colon = head.rfind("::");
  if (colon != std::string_view::npos) name = name.substr(colon + 2);
  return name;
}

}  // namespace platform
