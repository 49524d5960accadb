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

void ScoreObjectIndex::Grid::Build(const std::vector<Entry>& items) {
  built = items.size();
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
  // cell does not matter (ties are settled by the tag list's order).
  const size_t cells = static_cast<size_t>(nx) * static_cast<size_t>(nz);
  room.assign(cells + 1, Cell{});
  for (const Entry& e : items) ++room[CellOf(e.position)].count;
  for (size_t c = 0; c < cells; ++c) room[c + 1].start = room[c].start + room[c].count + kCellRoom;
  entries.assign(room[cells].start, Entry{});
  for (Cell& cell : room) cell.count = 0;
  std::fill(placeOf.begin(), placeOf.end(), kNone);
  spare.clear();
  for (const Entry& e : items) {
    const size_t c = CellOf(e.position);
    const uint32_t at = room[c].start + room[c].count++;
    entries[at] = e;
    placeOf[e.member] = at;
  }
  live = items.size();
}

void ScoreObjectIndex::Grid::Insert(const Entry& entry) {
  ++live;
  const size_t c = CellOf(entry.position);
  if (room[c].start + room[c].count == room[c + 1].start) {
    placeOf[entry.member] = kSpare | static_cast<uint32_t>(spare.size());
    spare.push_back(entry);
    return;
  }
  const uint32_t at = room[c].start + room[c].count++;
  entries[at] = entry;
  placeOf[entry.member] = at;
}

void ScoreObjectIndex::Grid::Remove(uint32_t member) {
  const uint32_t at = placeOf[member];
  if (at == kNone) return;
  placeOf[member] = kNone;
  --live;
  if (at & kSpare) {
    const uint32_t i = at & ~kSpare;
    if (i + 1 != spare.size()) {
      spare[i] = spare.back();
      placeOf[spare[i].member] = kSpare | i;
    }
    spare.pop_back();
    return;
  }
  const size_t c = CellOf(entries[at].position);
  const uint32_t last = room[c].start + --room[c].count;
  if (last != at) {
    entries[at] = entries[last];
    placeOf[entries[at].member] = at;
  }
}

void ScoreObjectIndex::Grid::Forget() {
  std::fill(placeOf.begin(), placeOf.end(), kNone);
  spare.clear();
  live = 0;
}

ScoreObjectIndex::Entry* ScoreObjectIndex::Grid::Find(uint32_t member) {
  const uint32_t at = placeOf[member];
  if (at == kNone) return nullptr;
  return (at & kSpare) ? &spare[at & ~kSpare] : &entries[at];
}

std::vector<ScoreObjectIndex::Entry> ScoreObjectIndex::Grid::Live() const {
  std::vector<Entry> items(spare);
  items.reserve(live);
  for (size_t c = 0; c + 1 < room.size(); ++c) {
    items.insert(items.end(), entries.begin() + room[c].start, entries.begin() + room[c].start + room[c].count);
  }
  return items;
}

void ScoreObjectIndex::Grid::ScanCell(int ix, int iz, const platform::Vec3& from, int maxLevel,
                                     const std::vector<Member>& members, Best& best) const {
  const size_t c = static_cast<size_t>(iz) * static_cast<size_t>(nx) + static_cast<size_t>(ix);
  for (uint32_t i = room[c].start, end = room[c].start + room[c].count; i < end; ++i) {
    const Entry& e = entries[i];
    if (e.level > maxLevel) continue;
    Consider(e, platform::math::SqrLength(e.position - from), members, best);
  }
}

void ScoreObjectIndex::Grid::Consider(const Entry& e, float d2, const std::vector<Member>& members, Best& best) {
  if (d2 < best.distance2) {
    best = {d2, e.member};
  } else if (d2 == best.distance2 && best.member != kNone &&
             members[e.member].present->TagOrder() < members[best.member].present->TagOrder()) {
    best.member = e.member;  // the same distance: the scan keeps the first it meets
  }
}

void ScoreObjectIndex::Grid::Search(const platform::Vec3& from, int maxLevel, const std::vector<Member>& members,
                                    Best& best) const {
  if (live == 0) return;
  for (const Entry& e : spare) {
    if (e.level <= maxLevel) Consider(e, platform::math::SqrLength(e.position - from), members, best);
  }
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
        for (int ix = std::max(x0, 0); ix <= std::min(x1, nx - 1); ++ix) ScanCell(ix, iz, from, maxLevel, members, best);
      } else {
        if (x0 >= 0) ScanCell(x0, iz, from, maxLevel, members, best);
        if (x1 < nx && x1 != x0) ScanCell(x1, iz, from, maxLevel, members, best);
      }
    }
  }
}

ScoreObjectIndex::~ScoreObjectIndex() {
  DropAll();
  if (m_reader != kNoReader) m_world->CloseMoveReader(m_reader);
}

platform::GameObject* ScoreObjectIndex::FindNearest(const platform::Vec3& from, int maxLevel) {
  if (maxLevel < 0) return nullptr;
  CatchUp();
  Best best{kInf, kNone};
  m_grid.Search(from, maxLevel, m_members, best);
  return best.member == kNone ? nullptr : m_members[best.member].present;
}

void ScoreObjectIndex::Invalidate() {
  // The members stay, and stay watched: the World's hooks keep them the active objects tagged
  // "obj" they were made for (one that leaves either is dropped at once, also while the grid
  // is gone), so the next build takes them as they are instead of watching everything again.
  m_later.clear();
  m_grid.Forget();
  if (m_reader != kNoReader) m_world->CloseMoveReader(m_reader);
  m_reader = kNoReader;
  m_valid = false;
}

void ScoreObjectIndex::Refresh(platform::GameObject& object) { Later(object); }

void ScoreObjectIndex::Later(platform::GameObject& object) {
  if (m_valid) m_later.emplace_back(&object);
}

void ScoreObjectIndex::CatchUp() {
  if (!m_valid) {
    Rebuild();
    return;
  }
  if (!m_later.empty()) {
    const std::vector<platform::Ref<platform::GameObject>> later = std::move(m_later);
    m_later.clear();
    for (const platform::Ref<platform::GameObject>& ref : later) {
      if (platform::GameObject* object = ref.Get()) Look(*object);
    }
  }
  TakeMoves();
  if (m_grid.spare.size() <= kMaxSpare) return;
  // Cells fill up: everything is placed again, the cells laid out afresh when the number of
  // objects is far from the one they were laid out for.
  const std::vector<Entry> items = m_grid.Live();
  if (items.size() > 2 * m_grid.built + 16 || 4 * items.size() + 16 < m_grid.built) {
    m_grid.Build(items);
  } else {
    m_grid.Sort(items);
  }
}

void ScoreObjectIndex::Rebuild() {
  const std::vector<platform::GameObject*> objects = m_world->FindGameObjectsWithTag(arena::kTagScoreObject);
  std::vector<Entry> items;
  items.reserve(objects.size());
  m_members.reserve(objects.size());
  m_grid.placeOf.reserve(objects.size());
  m_memberOf.Reserve(objects.size());
  for (platform::GameObject* object : objects) {
    // Members kept through an Invalidate() are among these objects; the others join.
    uint32_t member = MemberOf(*object);
    if (member == kNone) member = AddMember(*object);
    const objScore* score = ScoreOf(m_members[member]);
    if (!score) continue;
    const platform::Vec3 p = object->GetTransform().Position();
    // The scan never picks an object at an infinite or undefined distance; neither do we.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    // Negative levels are below every creature's level 0: level 0 for the search.
    items.push_back({p, member, std::max(score->objLevel, 0)});
  }
  m_grid.Build(items);
  if (m_reader == kNoReader) m_reader = m_world->OpenMoveReader();
  m_world->ClearMovedTransforms(m_reader);
  m_valid = true;
  ++m_builds;
}

void ScoreObjectIndex::TakeMoves() {
  const std::span<platform::Transform* const> moved = m_world->MovedTransforms(m_reader);
  if (moved.empty()) return;
  // In a big arena thousands of objects move in a step, each in a different place of memory:
  // the members are found first, a little ahead of where the reading is, then placed, again
  // with what each needs asked for a little ahead.
  constexpr size_t kAhead = 24;
  m_moved.clear();
  for (size_t i = 0; i < moved.size(); ++i) {
    if (i + kAhead < moved.size() && moved[i + kAhead]) {
      m_memberOf.Prefetch(moved[i + kAhead]);
      __builtin_prefetch(moved[i + kAhead]);
    }
    const platform::Transform* written = moved[i];
    if (!written) continue;
    if (const uint32_t member = MemberAt(written); member != kNone) {
      m_moved.push_back({member, written});
      __builtin_prefetch(&m_grid.placeOf[member]);
    }
    if (written->Children().empty()) continue;
    // A write moves everything below it; only where something is watched can a member be.
    m_walk.assign(written->Children().begin(), written->Children().end());
    while (!m_walk.empty()) {
      const platform::Transform* t = m_walk.back();
      m_walk.pop_back();
      if (!t->IsWatched()) continue;
      if (const uint32_t member = MemberAt(t); member != kNone) m_moved.push_back({member, t});
      m_walk.insert(m_walk.end(), t->Children().begin(), t->Children().end());
    }
  }
  for (size_t i = 0; i < m_moved.size(); ++i) {
    if (i + kAhead < m_moved.size()) {
      const uint32_t at = m_grid.placeOf[m_moved[i + kAhead].member];
      if (at < m_grid.entries.size()) __builtin_prefetch(&m_grid.entries[at]);
    }
    Place(m_moved[i].member, *m_moved[i].transform, false);
  }
  m_world->ClearMovedTransforms(m_reader);
}

void ScoreObjectIndex::Look(platform::GameObject& object) {
  uint32_t member = MemberOf(object);
  if (!object.ActiveInHierarchy() || !object.CompareTag(arena::kTagScoreObject)) {
    if (member != kNone) DropMember(member);
    return;
  }
  if (member == kNone) member = AddMember(object);
  Place(member, object.GetTransform(), true);
}

void ScoreObjectIndex::Place(uint32_t member, const platform::Transform& transform, bool levelToo) {
  const platform::Vec3 p = transform.Position();
  const bool somewhere = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  Entry* entry = m_grid.Find(member);
  int level = 0;
  if (levelToo || !entry) {
    const objScore* score = ScoreOf(m_members[member]);
    if (!score || !somewhere) {
      m_grid.Remove(member);
      return;
    }
    level = std::max(score->objLevel, 0);
  } else {
    if (!somewhere) {
      m_grid.Remove(member);
      return;
    }
    level = entry->level;
  }
  if (entry && !(m_grid.placeOf[member] & kSpare) && m_grid.CellOf(entry->position) == m_grid.CellOf(p)) {
    entry->position = p;
    entry->level = level;
    return;
  }
  m_grid.Remove(member);
  m_grid.Insert({p, member, level});
}

const objScore* ScoreObjectIndex::ScoreOf(Member& member) {
  // The objScore found last time is still the one GetComponent finds while it lives and is not
  // to be destroyed: components join after it, and what was passed over before it (gone, to be
  // destroyed, of another kind) stays passed over. Rebuilds skip the search of the components.
  if (objScore* score = member.score.Get(); score && !score->IsDestroyRequested()) return score;
  objScore* score = member.present->GetComponent<objScore>();
  member.score = score;
  return score;
}

uint32_t ScoreObjectIndex::MemberOf(const platform::GameObject& object) {
  // Every member leaves before its object goes (the World says so of every active object that
  // is destroyed), so an object found here is the one the member was made for.
  return MemberAt(&object.GetTransform());
}

uint32_t ScoreObjectIndex::AddMember(platform::GameObject& object) {
  uint32_t member;
  if (!m_freeMembers.empty()) {
    member = m_freeMembers.back();
    m_freeMembers.pop_back();
  } else {
    member = static_cast<uint32_t>(m_members.size());
    m_members.emplace_back();
    m_grid.placeOf.push_back(kNone);
  }
  m_members[member] = {&object, &object.GetTransform(), &object};
  m_grid.placeOf[member] = kNone;
  m_members[member].transform->Watch();
  *m_memberOf.FindOrAdd(&object.GetTransform()).first = member;
  return member;
}

void ScoreObjectIndex::DropMember(uint32_t member) {
  m_grid.Remove(member);
  Member& m = m_members[member];
  if (m.object.Get()) m.transform->Unwatch();
  m_memberOf.Erase(m.transform);
  m = {};
  m_freeMembers.push_back(member);
}

void ScoreObjectIndex::DropAll() {
  for (Member& m : m_members) {
    if (m.object.Get()) m.transform->Unwatch();
  }
  m_members.clear();
  m_freeMembers.clear();
  m_memberOf.Clear();
  m_later.clear();
  m_grid = Grid{};
}

void ScoreObjectIndex::OnPhase(platform::FramePhase phase) {
  // Nobody asked for a while: the lists of what to look at do not grow without end.
  if (phase != platform::FramePhase::EndOfFrame || !m_valid) return;
  if (m_later.size() > kCatchUpAt || m_world->MovedTransforms(m_reader).size() > kCatchUpAt) CatchUp();
}

void ScoreObjectIndex::OnObjectDeactivated(platform::GameObject& object) {
  if (const uint32_t member = MemberOf(object); member != kNone) DropMember(member);
}

void ScoreObjectIndex::OnObjectActivated(platform::GameObject& object) {
  if (object.CompareTag(arena::kTagScoreObject)) Later(object);
}

void ScoreObjectIndex::OnTagChanged(platform::GameObject& object, const std::string& oldTag) {
  if (oldTag == arena::kTagScoreObject) {
    if (const uint32_t member = MemberOf(object); member != kNone) DropMember(member);
  }
  if (object.CompareTag(arena::kTagScoreObject)) Later(object);
}

void ScoreObjectIndex::OnComponentAttached(platform::Component& component) {
  platform::GameObject& object = component.GetGameObject();
  if (m_valid && object.CompareTag(arena::kTagScoreObject) && dynamic_cast<objScore*>(&component)) Later(object);
}

void ScoreObjectIndex::OnComponentDestroyed(platform::Component& component) {
  OnComponentAttached(component);
}

}  // namespace game
