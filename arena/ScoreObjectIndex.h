#pragma once
// ScoreObjectIndex: answers "which score object is nearest to this point, among those of at
// most this level" for the enemies without scanning every object for every enemy.
//
// The answer is exactly the one of the plain scan (FindNearestScoreObjectByScan): over the
// active objects tagged "obj" that carry an objScore, in the order the World's tag lookup
// lists them, the first one with the smallest squared distance. The index keeps one uniform
// grid (x-z) of all of them, each entry with its level, built from that same list, and
// searches it ring by ring outwards, skipping levels above the asker and breaking ties by the
// scan order.
//
// The grid is brought up to date lazily, at most once per physics step: score objects move
// only in the physics simulation and in routines, never while behaviours run their
// physics-step hooks, where the enemies ask. When the list of active tagged objects is the
// one the grid was built from (same objects, same order, same components), only the entries
// of objects whose Transforms were written since are moved; otherwise it is built again.
// Code that changes a score object's level calls Invalidate(), as does code that changes its
// tag; so does an object leaving the hierarchy or a scene unload.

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
  /// Forget the grid; the next question builds it again.
  void Invalidate() { m_valid = false; }

  /// How many times the grid was built from scratch (benchmarks and tests watch the lazy
  /// rebuild; bringing moved entries up to date does not count).
  uint64_t BuildCount() const { return m_builds; }

  void OnObjectDeactivated(platform::GameObject&) override { m_valid = false; }
  void OnSceneUnloaded() override { m_valid = false; }

 private:
  /// Small, so that a question reads little memory: the object is found by its order.
  struct Entry {
    platform::Vec3 position;
    uint32_t order = 0;  // place in the tag list: the scan's tie-break
    int level = 0;
  };
  struct Best {
    float distance2;
    uint32_t order;
  };
  struct Grid {
    float minX = 0.0f, minZ = 0.0f, cell = 1.0f;
    int nx = 1, nz = 1;
    std::vector<uint32_t> cellStart;  // nx * nz + 1 offsets into entries: each cell's room
    std::vector<uint32_t> cellCount;  // nx * nz: the entries each cell holds, from its start
    std::vector<Entry> entries;       // by cell, with room for a few more in each
    std::vector<uint32_t> placeOf;    // by order: the entry's index in `entries`, or kNone

    void Build(std::vector<Entry>& items, size_t orders);
    void Sort(const std::vector<Entry>& items);
    size_t CellOf(const platform::Vec3& p) const;
    /// Puts the entry at `at` where `p` is; false when its new cell has no room left.
    bool Move(uint32_t at, const platform::Vec3& p);
    std::vector<Entry> Live() const;
    void Search(const platform::Vec3& from, int maxLevel, Best& best) const;
    void ScanCell(int ix, int iz, const platform::Vec3& from, int maxLevel, Best& best) const;
  };
  /// One active tagged object as the last build or update saw it, in tag-list order.
  struct Listed {
    platform::GameObject* object = nullptr;
    uint64_t componentsVersion = 0;
  };
  static constexpr uint32_t kNone = ~uint32_t{0};

  void RebuildIfStale();
  void Rebuild(const std::vector<platform::GameObject*>& objects);
  /// Moves the entries of objects written since the last look; false when the list of objects
  /// is not the one the grid holds (it must be built again).
  bool Update(const std::vector<platform::GameObject*>& objects);
  /// The object's objScore, looked up again only when its component list changes (a lookup
  /// by type is the dearest part of a rebuild).
  const objScore* ScoreOf(const platform::GameObject& object);

  platform::World* m_world;
  Grid m_grid;
  std::vector<Listed> m_listed;
  uint64_t m_seenEpoch = 0;  // the World's transform epoch when the grid was last brought up to date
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
