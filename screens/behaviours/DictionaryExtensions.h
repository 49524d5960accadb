#pragma once
// DictionaryExtensions: helpers for nested string-keyed maps of loosely typed values (a value
// is a number, a string, another such map...).

#include <any>
#include <map>
#include <string>

namespace game {

/// A map from string to any value; a value may itself be an AnyDictionary.
using AnyDictionary = std::map<std::string, std::any>;

class DictionaryExtensions {
 public:
  DictionaryExtensions() = delete;

  /// When `Key` is absent, insert a new empty AnyDictionary under it. Then return the map
  /// under `Key`, or nullptr when that value is something else (which is left as it is).
  /// The pointer is valid until the entry is erased or replaced.
  static AnyDictionary* TryGetValueEx(AnyDictionary& Dictionary, const std::string& Key) {
    auto [it, inserted] = Dictionary.try_emplace(Key);
    if (inserted) it->second = AnyDictionary{};
    return std::any_cast<AnyDictionary>(&it->second);
  }
};

}  // namespace game
