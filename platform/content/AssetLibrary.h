#pragma once
// AssetLibrary: parsed assets that never change once read (animator controllers, clip lists),
// shared by every World whose Resources are given the same library, so each file is read and
// parsed once however many Worlds the program makes. Whoever makes the Worlds owns it (the
// program, a benchmark, a test fixture) and hands it to each World's Resources.

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

namespace platform {

class AssetLibrary {
 public:
  /// The asset of `type` read from `file` (a full path), or null.
  std::shared_ptr<const void> Find(std::type_index type, const std::string& file) const {
    auto it = m_assets.find({type, file});
    return it == m_assets.end() ? nullptr : it->second;
  }
  void Keep(std::type_index type, const std::string& file, std::shared_ptr<const void> asset) {
    m_assets[{type, file}] = std::move(asset);
  }
  size_t Count() const { return m_assets.size(); }

 private:
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> m_assets;
};

}  // namespace platform
