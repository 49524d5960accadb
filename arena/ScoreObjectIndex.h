#pragma once
// ScoreObjectIndex: answers "which score object is nearest to this point, among those of at
// most this level" for the enemies without scanning every object for every enemy.
//
// The answer is exactly the one of the plain scan (FindNearestScoreObjectByScan): over the
// active objects tagged "obj" that carry an objScore, in the order the World's tag lookup
// lists them, the first one with the smallest squared distance. The index keeps one uniform
// grid (x-z) per level, built from that same list, and searches it ring by ring outwards,
// breaking ties by the scan order.
//
// The grids are rebuilt lazily, at most once per physics step: score objects move only in the
// physics simulation and in routines, never while behaviours run their physics-step hooks,
// where the enemies ask. Code that changes a score object's tag, level or activity calls
// Invalidate(); so does an object leaving the hierarchy or a scene unload.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/WorldService.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace game {

class objScore;

class ScoreObjectIndex final : public platform::WorldService {
 public:
  explicit ScoreObjectIndex(platform::World& world) : m_world(&world) {}

  /// Nearest score object of level <= maxLevel to `from` (squared 3D distance), or null.
  platform::GameObject* FindNearest(const platform::Vec3& from, int maxLevel);
  /// Forget the grids; the next question rebuilds them.
  void Invalidate() { m_valid = false; }

  /// How many times the grids were built (benchmarks and tests watch the lazy rebuild).
  uint64_t BuildCount() const { return m_builds; }

  void OnObjectDeactivated(platform::GameObject&) override { m_valid = false; }
  void OnSceneUnloaded() override { m_valid = false; }

 private:
  struct Entry {
    platform::Vec3 position;
    uint32_t order = 0;  // place in the tag list: the scan's tie-break
    platform::GameObject* object = nullptr;
  };
  struct Best {
    float distance2;
    uint32_t order;
    platform::GameObject* object;
  };
  struct Grid {
    float minX = 0.0f, minZ = 0.0f, cell = 1.0f;
    int nx = 1, nz = 1;
    std::vector<uint32_t> cellStart;  // nx * nz + 1 offsets into entries
    std::vector<Entry> entries;       // by cell, each cell in scan order

    void Build(std::vector<Entry>& items);
    void Search(const platform::Vec3& from, Best& best) const;
    void ScanCell(int ix, int iz, const platform::Vec3& from, Best& best) const;
  };

  void RebuildIfStale();
  /// The object's objScore, looked up again only when its component list changes (a lookup
  /// by type is the dearest part of a rebuild).
  const objScore* ScoreOf(const platform::GameObject& object);

  platform::World* m_world;
  std::vector<Grid> m_grids;  // by level
  bool m_valid = false;
  int64_t m_builtFrame = -1;
  double m_builtFixedTime = -1.0;
  size_t m_builtTagCount = 0;
  uint64_t m_builds = 0;
  struct KnownScore {
    uint64_t componentsVersion = 0;
    const objScore* score = nullptr;
  };
  std::unordered_map<const platform::GameObject*, KnownScore> m_scores;
};

/// The plain scan the index must agree with: the first object tagged "obj" (active, with an
/// objScore of level <= maxLevel) at the smallest squared distance from `from`, or null.
platform::GameObject* FindNearestScoreObjectByScan(const platform::World& world, const platform::Vec3& from,
                                                   int maxLevel);

}  // namespace game
