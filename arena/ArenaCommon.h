#pragma once
// What the arena's components share: the scene-object tags they look each other up by, the
// level tables handed from the match manager to every creature, and the easing they grow by.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace platform {
class GameObject;
class Transform;
class World;
}  // namespace platform

namespace game::arena {

inline constexpr const char* kTagPlayer = "Player";
inline constexpr const char* kTagEnemy = "enemy";
inline constexpr const char* kTagSpawnPoint = "enemyCreatPoint";
inline constexpr const char* kTagUntagged = "Untagged";
inline constexpr const char* kTagManager = "gameManage";
inline constexpr const char* kTagScoreObject = "obj";
inline constexpr const char* kTagMouth = "score";
inline constexpr const char* kTagMainCamera = "MainCamera";
inline constexpr const char* kTagScoreAddText = "scoreAddText";

/// A level table: one value per level, set in the arena scene and shared read-only by the
/// match manager and every creature (handing it over never copies the contents).
template <class T>
using LevelTable = std::shared_ptr<const std::vector<T>>;

template <class T>
LevelTable<T> MakeTable(std::vector<T> values = {}) {
  return std::make_shared<const std::vector<T>>(std::move(values));
}

/// Entry `index` of `table`; 0 with an error naming the table when the scene's table is too
/// short (or missing) for that level, so a content slip costs points, not a crash.
int TableAt(const LevelTable<int>& table, int index, platform::World& world, const char* tableName);
float TableAt(const LevelTable<float>& table, int index, platform::World& world, const char* tableName);
/// Last valid level of a table of `size` entries (0 for an empty table).
inline int LastIndex(size_t size) { return size == 0 ? 0 : static_cast<int>(size) - 1; }

/// A new instance of template `name` at `position`, unrotated, under `parent` (a scene root
/// when null). A missing or broken template logs an error naming `who` and gives null.
platform::GameObject* Spawn(platform::World& world, const std::string& name, const platform::Vec3& position,
                            platform::Transform* parent, const char* who);

}  // namespace game::arena
