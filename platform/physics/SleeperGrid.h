#pragma once
// Internal to platform/physics: where the sleeping dynamic bodies lie, so that waking what a
// moved, added or removed thing leaves behind looks in a few cells instead of walking the whole
// broadphase. A body is listed from the step in which it falls asleep; one listed may have woken
// since (the caller tests what it finds against the body as it is now).

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform::detail {

struct PhysicsProxy;

class SleeperGrid {
 public:
  /// Lists `body` by its broadphase bounds (moving it if it was listed elsewhere).
  void Place(PhysicsProxy& body, const btVector3& min, const btVector3& max);
  void Remove(PhysicsProxy& body);

  /// Calls `visit(PhysicsProxy&)` for every listed body whose bounds as listed meet the box,
  /// each once.
  template <class Visit>
  void ForEachNear(const btVector3& min, const btVector3& max, Visit&& visit) const {
    const btDbvtVolume box = btDbvtVolume::FromMM(min, max);
    const auto visitList = [&](const std::vector<Entry>& list) {
      for (const Entry& entry : list) {
        if (Intersect(entry.bounds, box)) visit(*entry.body);
      }
    };
    visitList(m_wide);
    if (m_cells.empty()) return;
    int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    if (!CellRange(min, max, x0, x1, z0, z1) ||
        static_cast<uint64_t>(x1 - x0 + 1) * static_cast<uint64_t>(z1 - z0 + 1) > m_cells.size()) {
      // A box wider than the ground the sleepers cover: every cell.
      for (const auto& [key, list] : m_cells) visitList(list);
      return;
    }
    for (int x = x0; x <= x1; ++x) {
      for (int z = z0; z <= z1; ++z) {
        const auto it = m_cells.find(Key(x, z));
        if (it != m_cells.end()) visitList(it->second);
      }
    }
  }

 private:
  /// Cells are squares over x and z; a body is listed in the cell of its bounds' low corner when
  /// it is at most half a cell wide, else in the wide list, which every look goes through.
  static constexpr float kCell = 4.0f;
  /// Beyond this, rounding of positions could misplace a body by a cell: such bodies are wide.
  static constexpr float kReach = 1e5f;

  static uint64_t Key(int x, int z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
  }
  static int CellOf(float v) { return static_cast<int>(std::floor(v / kCell)); }
  static bool Near(float v) { return v >= -kReach && v <= kReach; }
  /// The cells whose listed bodies may meet the box (a body reaches at most half a cell past
  /// its own cell); false when the box reaches too far to say.
  static bool CellRange(const btVector3& min, const btVector3& max, int& x0, int& x1, int& z0, int& z1) {
    if (!Near(min.x()) || !Near(max.x()) || !Near(min.z()) || !Near(max.z())) return false;
    x0 = CellOf(min.x() - kCell);
    x1 = CellOf(max.x());
    z0 = CellOf(min.z() - kCell);
    z1 = CellOf(max.z());
    return true;
  }

  struct Entry {
    btDbvtVolume bounds;  // as listed: they hold the body's broadphase volume while it sleeps
    PhysicsProxy* body;
  };
  std::unordered_map<uint64_t, std::vector<Entry>> m_cells;
  std::vector<Entry> m_wide;
};

}  // namespace platform::detail
