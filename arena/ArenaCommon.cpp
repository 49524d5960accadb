/*
 * Gives arena code level-table lookups and template spawning that log an error and return 0 or
 * null on failure, so callers can carry on.
 */
#include "arena/ArenaCommon.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Resources.h"
#include "platform/core/World.h"

namespace game::arena {

namespace {

template <class T>
T At(const LevelTable<T>& table, int index, platform::World& world, const char* tableName) {
  // The order matters: a null table is ruled out before size() is read, and a negative index
  // before the cast would make it huge. For 3 entries, indices 0 to 2 pass and 3 gives 0.
  if (table && index >= 0 && static_cast<size_t>(index) < table->size()) return (*table)[static_cast<size_t>(index)];
  world.GetLog().Error(std::string("arena: level table ") + tableName + " has no entry " + std::to_string(index) +
                       " (it has " + std::to_string(table ? table->size() : 0) + "); using 0");
  return T{};
}

}  // namespace

int TableAt(const LevelTable<int>& table, int index, platform::World& world, const char* tableName) {
  return At(table, index, world, tableName);
}

float TableAt(const LevelTable<float>& table, int index, platform::World& world, const char* tableName) {
  return At(table, index, world, tableName);
}

platform::GameObject* Spawn(platform::World& world, const std::string& name, const platform::Vec3& position,
                            platform::Transform* parent, const char* who) {
  auto made = world.Service<platform::Resources>().Instantiate(name, parent, position, platform::math::Identity());
  if (!made) {
    // Callers must handle null, since a failed Instantiate is only logged.
    world.GetLog().Error(std::string(who) + ": cannot create '" + name + "': " + made.Message());
    return nullptr;
  }
  return made.Value();
}

}  // namespace game::arena
