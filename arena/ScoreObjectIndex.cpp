#include "arena/ScoreObjectIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "arena/ArenaCommon.h"
#include "arena/objScore.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace game {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
/// Most cells per side; keeps a degenerate layout (all objects on one line) from asking for
/// millions of cells.
constexpr int kMaxCellsPerSide = 1024;

bool Better(float d2, uint32_t order, float bestD2, uint32_t bestOrder) {
  return d2 < bestD2 || (d2 == bestD2 && order < bestOrder);
}

}  // namespace

platform::GameObject* FindNearestScoreObjectByScan(const platform::World& world, const platform::Vec3& from,
                                                   int maxLevel) {
  float best = kInf;
  platform::GameObject* closest = nullptr;
  for (platform::GameObject* object : world.FindGameObjectsWithTag(arena::kTagScoreObject)) {
    const objScore* score = object->GetComponent<objScore>();
    if (!score || score->objLevel > maxLevel) continue;
    const float d2 = platform::math::SqrLength(object->GetTransform().Position() - from);
    if (d2 < best) {
      best = d2;
      closest = object;
    }
  }
  return closest;
}

void ScoreObjectIndex::Grid::Build(std::vector<Entry>& items) {
  entries.clear();
  if (items.empty()) {
    // A level nobody has (levels 0 and 2 on the field, none of 1): an empty grid.
    nx = nz = 1;
    cellStart.assign(2, 0);
    return;
  }
  float maxX = -kInf, maxZ = -kInf;
  minX = kInf;
  minZ = kInf;
  for (const Entry& e : items) {
    minX = std::min(minX, e.position.x);
    minZ = std::min(minZ, e.position.z);
    maxX = std::max(maxX, e.position.x);
    maxZ = std::max(maxZ, e.position.z);
  }
  const float width = maxX - minX, depth = maxZ - minZ;
  const float n = static_cast<float>(std::max<size_t>(items.size(), 1));
  // About one object per cell; never so fine that a side has more than kMaxCellsPerSide cells.
  cell = std::sqrt(std::max(width * depth, 1e-6f) / n);
  cell = std::max({cell, std::max(width, depth) / kMaxCellsPerSide, 1e-3f});
  auto cells = [&](float extent) { return std::min(kMaxCellsPerSide, static_cast<int>(extent / cell) + 1); };
  nx = cells(width);
  nz = cells(depth);
  while (static_cast<float>(nx) * static_cast<float>(nz) > 4.0f * n + 16.0f) {
    cell *= 1.5f;
    nx = cells(width);
    nz = cells(depth);
  }
  // Counting sort by cell; stable, so each cell keeps the scan order.
  auto cellOf = [&](const platform::Vec3& p) {
    const int ix = std::clamp(static_cast<int>((p.x - minX) / cell), 0, nx - 1);
    const int iz = std::clamp(static_cast<int>((p.z - minZ) / cell), 0, nz - 1);
    return static_cast<size_t>(iz) * static_cast<size_t>(nx) + static_cast<size_t>(ix);
  };
  cellStart.assign(static_cast<size_t>(nx) * static_cast<size_t>(nz) + 1, 0);
  for (const Entry& e : items) ++cellStart[cellOf(e.position) + 1];
  for (size_t i = 1; i < cellStart.size(); ++i) cellStart[i] += cellStart[i - 1];
  entries.resize(items.size());
  std::vector<uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
  for (const Entry& e : items) entries[fill[cellOf(e.position)]++] = e;
}

void ScoreObjectIndex::Grid::ScanCell(int ix, int iz, const platform::Vec3& from, Best& best) const {
  const size_t c = static_cast<size_t>(iz) * static_cast<size_t>(nx) + static_cast<size_t>(ix);
  for (uint32_t i = cellStart[c]; i < cellStart[c + 1]; ++i) {
    const Entry& e = entries[i];
    const float d2 = platform::math::SqrLength(e.position - from);
    if (Better(d2, e.order, best.distance2, best.order)) best = {d2, e.order, e.object};
  }
}

void ScoreObjectIndex::Grid::Search(const platform::Vec3& from, Best& best) const {
  if (entries.empty()) return;
  const auto clampCell = [](float v, int count) {
    if (!(v > 0.0f)) return 0;  // also NaN
    return v >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(v);
  };
  const int cx = clampCell((from.x - minX) / cell, nx);
  const int cz = clampCell((from.z - minZ) / cell, nz);
  const int maxRing = std::max({cx, nx - 1 - cx, cz, nz - 1 - cz});
  for (int r = 0; r <= maxRing; ++r) {
    if (r >= 2) {
      // Every cell of ring r or further lies at least (r - 1) cells away across the x-z plane
      // (a point clamped onto the grid is only further). The margin covers rounding in the
      // cell assignment; equal distances must still be looked at for the order tie-break.
      const double lower = (static_cast<double>(r) - 1.01) * cell;
      if (lower * lower > static_cast<double>(best.distance2)) return;
    }
    const int x0 = cx - r, x1 = cx + r, z0 = cz - r, z1 = cz + r;
    for (int iz = std::max(z0, 0); iz <= std::min(z1, nz - 1); ++iz) {
      if (iz == z0 || iz == z1) {
        for (int ix = std::max(x0, 0); ix <= std::min(x1, nx - 1); ++ix) ScanCell(ix, iz, from, best);
      } else {
        if (x0 >= 0) ScanCell(x0, iz, from, best);
        if (x1 < nx && x1 != x0) ScanCell(x1, iz, from, best);
      }
    }
  }
}

void ScoreObjectIndex::RebuildIfStale() {
  const platform::Time& time = m_world->GetTime();
  const size_t tagCount = m_world->TagCount(arena::kTagScoreObject);
  if (m_valid && m_builtFrame == time.FrameCount() && m_builtFixedTime == time.FixedTime() &&
      m_builtTagCount == tagCount) {
    return;
  }
  std::vector<std::vector<Entry>> byLevel;
  uint32_t order = 0;
  // Objects that left keep no entry for long: a version is never reused, so an address taken
  // by a new object reads its components afresh.
  if (m_scores.size() > 2 * tagCount + 64) m_scores.clear();
  for (platform::GameObject* object : m_world->FindGameObjectsWithTag(arena::kTagScoreObject)) {
    const uint32_t place = order++;
    const objScore* score = ScoreOf(*object);
    if (!score) continue;
    const platform::Vec3 p = object->GetTransform().Position();
    // The scan never picks an object at an infinite or undefined distance; neither do we.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    const size_t level = static_cast<size_t>(std::max(score->objLevel, 0));
    if (byLevel.size() <= level) byLevel.resize(level + 1);
    byLevel[level].push_back({p, place, object});
  }
  // Negative levels are below every creature's level 0: they join level 0's grid.
  m_grids.resize(byLevel.size());
  for (size_t level = 0; level < byLevel.size(); ++level) m_grids[level].Build(byLevel[level]);
  m_valid = true;
  m_builtFrame = time.FrameCount();
  m_builtFixedTime = time.FixedTime();
  m_builtTagCount = tagCount;
  ++m_builds;
}

const objScore* ScoreObjectIndex::ScoreOf(const platform::GameObject& object) {
  KnownScore& known = m_scores[&object];
  if (known.componentsVersion != object.ComponentsVersion()) {
    known = {object.ComponentsVersion(), object.GetComponent<objScore>()};
  }
  return known.score;
}

platform::GameObject* ScoreObjectIndex::FindNearest(const platform::Vec3& from, int maxLevel) {
  if (maxLevel < 0) return nullptr;
  RebuildIfStale();
  Best best{kInf, std::numeric_limits<uint32_t>::max(), nullptr};
  const size_t top = std::min(m_grids.size(), static_cast<size_t>(maxLevel) + 1);
  for (size_t level = 0; level < top; ++level) m_grids[level].Search(from, best);
  return best.object;
}

}  // namespace game
