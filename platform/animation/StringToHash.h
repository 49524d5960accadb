#pragma once
// The id by which the animator compares names of states, tags, layers and parameters. Callers
// hash a name once (often into a constant) and compare ints every frame instead of strings.

#include <cstdint>
#include <string_view>

namespace platform {

/// 32-bit FNV-1a of the name's bytes, as a signed int. Stable across runs and builds, so a
/// hash may be stored in content. No name hashes to 0, which state infos use for "no state".
constexpr int StringToHash(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  // 0 is reserved; the one name in 2^32 that would hash to it moves to 1.
  return hash == 0 ? 1 : static_cast<int>(hash);
}

}  // namespace platform
