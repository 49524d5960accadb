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
/// How many objects a cell holds on average: fewer cells to step through for each question,
/// few enough objects in each.
constexpr float kObjectsPerCell = 2.0f;
/// Room in each cell for objects that roll in after the grid was built.
constexpr uint32_t kCellRoom = 1;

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

void ScoreObjectIndex::Grid::Build(std::vector<Entry>& items, size_t orders) {
  placeOf.assign(orders, kNone);
  if (items.empty()) {
    nx = nz = 1;
    Sort(items);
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
  // About kObjectsPerCell objects per cell; never so fine that a side has more than kMaxCellsPerSide cells.
  cell = std::sqrt(std::max(width * depth, 1e-6f) * kObjectsPerCell / n);
  cell = std::max({cell, std::max(width, depth) / kMaxCellsPerSide, 1e-3f});
  auto cells = [&](float extent) { return std::min(kMaxCellsPerSide, static_cast<int>(extent / cell) + 1); };
  nx = cells(width);
  nz = cells(depth);
  while (static_cast<float>(nx) * static_cast<float>(nz) > 4.0f * n + 16.0f) {
    cell *= 1.5f;
    nx = cells(width);
    nz = cells(depth);
  }
  Sort(items);
}

size_t ScoreObjectIndex::Grid::CellOf(const platform::Vec3& p) const {
  // Objects that moved past the bounds of the build go to the edge cells; the search's bound
  // still holds, as such an object is only further from any asker than its cell says.
  const auto clampCell = [](float v, int count) {
    if (!(v > 0.0f)) return 0;
    return v >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(v);
  };
  const int ix = clampCell((p.x - minX) / cell, nx);
  const int iz = clampCell((p.z - minZ) / cell, nz);
  return static_cast<size_t>(iz) * static_cast<size_t>(nx) + static_cast<size_t>(ix);
}

void ScoreObjectIndex::Grid::Sort(const std::vector<Entry>& items) {
  // Counting sort by cell, leaving room for objects that roll in later; the order within a
  // cell does not matter (ties are settled by order).
  const size_t cells = static_cast<size_t>(nx) * static_cast<size_t>(nz);
  cellCount.assign(cells, 0);
  for (const Entry& e : items) ++cellCount[CellOf(e.position)];
  cellStart.assign(cells + 1, 0);
  for (size_t c = 0; c < cells; ++c) cellStart[c + 1] = cellStart[c] + cellCount[c] + kCellRoom;
  entries.assign(cellStart[cells], Entry{});
  std::fill(cellCount.begin(), cellCount.end(), 0);
  for (const Entry& e : items) {
    const size_t c = CellOf(e.position);
    const uint32_t at = cellStart[c] + cellCount[c]++;
    entries[at] = e;
    placeOf[e.order] = at;
  }
}

bool ScoreObjectIndex::Grid::Move(uint32_t at, const platform::Vec3& p) {
  const size_t from = CellOf(entries[at].position);
  const size_t to = CellOf(p);
  if (from == to) {
    entries[at].position = p;
    return true;
  }
  if (cellStart[to] + cellCount[to] == cellStart[to + 1]) return false;
  Entry moved = entries[at];
  moved.position = p;
  const uint32_t last = cellStart[from] + --cellCount[from];
  entries[at] = entries[last];
  placeOf[entries[at].order] = at;
  const uint32_t into = cellStart[to] + cellCount[to]++;
  entries[into] = moved;
  placeOf[moved.order] = into;
  return true;
}

std::vector<ScoreObjectIndex::Entry> ScoreObjectIndex::Grid::Live() const {
  std::vector<Entry> live;
  for (size_t c = 0; c + 1 < cellStart.size(); ++c) {
    live.insert(live.end(), entries.begin() + cellStart[c], entries.begin() + cellStart[c] + cellCount[c]);
  }
  return live;
}

void ScoreObjectIndex::Grid::ScanCell(int ix, int iz, const platform::Vec3& from, int maxLevel, Best& best) const {
  const size_t c = static_cast<size_t>(iz) * static_cast<size_t>(nx) + static_cast<size_t>(ix);
  for (uint32_t i = cellStart[c], end = cellStart[c] + cellCount[c]; i < end; ++i) {
    const Entry& e = entries[i];
    if (e.level > maxLevel) continue;
    const float d2 = platform::math::SqrLength(e.position - from);
    if (Better(d2, e.order, best.distance2, best.order)) best = {d2, e.order};
  }
}

void ScoreObjectIndex::Grid::Search(const platform::Vec3& from, int maxLevel, Best& best) const {
  if (entries.empty()) return;
  const auto clampCell = [](float v, int count) {
    if (!(v > 0.0f)) return 0;  // also NaN
    return v >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(v);
  };
  const int cx = clampCell((from.x - minX) / cell, nx);
  const int cz = clampCell((from.z - minZ) / cell, nz);
  const int maxRing = std::max({cx, nx - 1 - cx, cz, nz - 1 - cz});
  for (int r = 0; r <= maxRing; ++r) {
    if (r >= 1) {
      // Every object in ring r or further lies beyond one side of the block of rings below r
      // that still has cells past it (an object clamped into an edge cell lies beyond that
      // edge, so only further), at least as far across x-z as that side is from the asker.
      // The margin covers rounding in the cell assignment; equal distances must still be
      // looked at for the order tie-break.
      const double inner = static_cast<double>(r - 1);
      double gap = std::numeric_limits<double>::infinity();
      if (cx - r >= 0) gap = std::min(gap, from.x - (minX + (cx - inner) * cell));
      if (cx + r < nx) gap = std::min(gap, minX + (cx + inner + 1.0) * cell - from.x);
      if (cz - r >= 0) gap = std::min(gap, from.z - (minZ + (cz - inner) * cell));
      if (cz + r < nz) gap = std::min(gap, minZ + (cz + inner + 1.0) * cell - from.z);
      gap -= 0.01 * cell;
      if (gap > 0.0 && gap * gap > static_cast<double>(best.distance2)) return;
    }
    const int x0 = cx - r, x1 = cx + r, z0 = cz - r, z1 = cz + r;
    for (int iz = std::max(z0, 0); iz <= std::min(z1, nz - 1); ++iz) {
      if (iz == z0 || iz == z1) {
        for (int ix = std::max(x0, 0); ix <= std::min(x1, nx - 1); ++ix) ScanCell(ix, iz, from, maxLevel, best);
      } else {
        if (x0 >= 0) ScanCell(x0, iz, from, maxLevel, best);
        if (x1 < nx && x1 != x0) ScanCell(x1, iz, from, maxLevel, best);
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
  const std::vector<platform::GameObject*> objects = m_world->FindGameObjectsWithTag(arena::kTagScoreObject);
  if (!(m_valid && m_builtTagCount == tagCount && Update(objects))) Rebuild(objects);
  m_valid = true;
  m_builtFrame = time.FrameCount();
  m_builtFixedTime = time.FixedTime();
  m_builtTagCount = tagCount;
  m_seenEpoch = m_world->TransformEpoch();
}

void ScoreObjectIndex::Rebuild(const std::vector<platform::GameObject*>& objects) {
  std::vector<Entry> items;
  items.reserve(objects.size());
  m_listed.clear();
  m_listed.reserve(objects.size());
  // Objects that left keep no entry for long: a version is never reused, so an address taken
  // by a new object reads its components afresh.
  if (m_scores.size() > 2 * objects.size() + 64) m_scores.clear();
  for (platform::GameObject* object : objects) {
    const uint32_t place = static_cast<uint32_t>(m_listed.size());
    m_listed.push_back({object, object->ComponentsVersion()});
    const objScore* score = ScoreOf(*object);
    if (!score) continue;
    const platform::Vec3 p = object->GetTransform().Position();
    // The scan never picks an object at an infinite or undefined distance; neither do we.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    // Negative levels are below every creature's level 0: level 0 for the search.
    items.push_back({p, place, std::max(score->objLevel, 0)});
  }
  m_grid.Build(items, m_listed.size());
  ++m_builds;
}

bool ScoreObjectIndex::Update(const std::vector<platform::GameObject*>& objects) {
  if (objects.size() != m_listed.size()) return false;
  bool resort = false;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Moves of earlier objects in the grid are harmless when a later one turns out to differ:
    // the grid is then built again.
    if (objects[i] != m_listed[i].object || objects[i]->ComponentsVersion() != m_listed[i].componentsVersion) {
      return false;
    }
    const platform::Transform& t = objects[i]->GetTransform();
    if (!t.ChangedAfter(m_seenEpoch)) continue;
    const uint32_t at = m_grid.placeOf[i];
    const platform::Vec3 p = t.Position();
    const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    if (at == kNone) {
      // Left out of the grid (no score object, or nowhere): only a score object that is
      // somewhere again needs the grid built again.
      if (finite && ScoreOf(*objects[i])) return false;
      continue;
    }
    if (!finite) return false;
    if (resort) {
      m_grid.entries[at].position = p;
    } else if (!m_grid.Move(at, p)) {
      // A full cell: everything is placed again once the positions are all new.
      m_grid.entries[at].position = p;
      resort = true;
    }
  }
  if (resort) m_grid.Sort(m_grid.Live());
  return true;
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
  Best best{kInf, kNone};
  m_grid.Search(from, maxLevel, best);
  return best.order == kNone ? nullptr : m_listed[best.order].object;
}

}  // namespace game
