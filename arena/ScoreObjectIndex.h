#pragma once
// ScoreObjectIndex: answers "which score object is nearest to this point, among those of at
// most this level" for the enemies without scanning every object for every enemy.
//
// The answer is exactly the one of the plain scan (FindNearestScoreObjectByScan): over the
// active objects tagged "obj" that carry an objScore, in the order the World's tag lookup
// lists them, the first one with the smallest squared distance. The index keeps one uniform
// grid (x-z) of all of them, each entry with its level, and searches it ring by ring
// outwards, skipping levels above the asker and breaking ties by the tag list's order.
//
// The grid is built once and then kept up to date by what changes, so that a step costs in
// proportion to what happened in it, not to the objects there are:
//  - moves: the index watches the Transforms of the objects it holds and reads the World's
//    list of watched Transforms written since its last look (a move of a parent is a move of
//    what lies below it);
//  - an object tagged "obj" or no longer, made active or inactive, given or losing an
//    objScore: the World tells its services, and the index looks at that object again (an
//    eaten score object leaves the grid, one that comes back goes in again).
// Code that changes a score object's level, or asks for its objScore to be destroyed (the scan
// no longer sees it from then on), calls Refresh() on it. What changed is taken in before the
// next answer (and at a frame's end when much has piled up): each answer sees the World as it is.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/FlatMap.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/WorldService.h"

namespace platform {
class GameObject;
class Transform;
class World;
}  // namespace platform

namespace game {

class objScore;

class ScoreObjectIndex final : public platform::WorldService {
 public:
  explicit ScoreObjectIndex(platform::World& world) : m_world(&world) {}
  ~ScoreObjectIndex() override;
  ScoreObjectIndex(const ScoreObjectIndex&) = delete;
  ScoreObjectIndex& operator=(const ScoreObjectIndex&) = delete;

  /// Nearest score object of level <= maxLevel to `from` (squared 3D distance), or null.
  platform::GameObject* FindNearest(const platform::Vec3& from, int maxLevel);
  /// Forget the grid; the next question builds it again from every object tagged "obj".
  void Invalidate();
  /// Look at this object again before the next answer (its level changed, or its objScore is
  /// to be destroyed).
  void Refresh(platform::GameObject& object);

  /// How many times the grid was built from scratch (benchmarks and tests watch that changes
  /// are taken one by one; keeping the grid up to date does not count).
  uint64_t BuildCount() const { return m_builds; }

  void OnPhase(platform::FramePhase phase) override;
  void OnObjectDeactivated(platform::GameObject& object) override;
  void OnObjectActivated(platform::GameObject& object) override;
  void OnTagChanged(platform::GameObject& object, const std::string& oldTag) override;
  void OnComponentAttached(platform::Component& component) override;
  void OnComponentDestroyed(platform::Component& component) override;
  void OnSceneUnloaded() override { Invalidate(); }

 private:
  static constexpr uint32_t kNone = ~uint32_t{0};
  static constexpr uint32_t kSpare = 1u << 31;  // placeOf: an index into Grid::spare
  /// Entries kept outside the cells before everything is placed again.
  static constexpr size_t kMaxSpare = 16;
  static constexpr size_t kNoReader = ~size_t{0};
  static constexpr size_t kCatchUpAt = 4096;
  /// Small, so that a question reads little memory.
  struct Entry {
    platform::Vec3 position;
    uint32_t member = 0;  // which object, in m_members
    int level = 0;
  };
  /// An active object tagged "obj": its Transform is watched while it is one.
  struct Member {
    platform::Ref<platform::GameObject> object;
    platform::Transform* transform = nullptr;  // also its key in m_memberOf
    /// The object itself, for answers: a member leaves before its object goes.
    platform::GameObject* present = nullptr;
    /// Its objScore when last looked for (see ScoreOf).
    platform::Ref<objScore> score;
  };
  struct Best {
    float distance2;
    uint32_t member;
  };
  struct Grid {
    float minX = 0.0f, minZ = 0.0f, cell = 1.0f;
    int nx = 1, nz = 1;
    struct Cell {
      uint32_t start = 0;  // where its room in `entries` begins (the next cell's start ends it)
      uint32_t count = 0;  // the entries it holds, from its start
    };
    std::vector<Cell> room;  // nx * nz cells and one past the last
    std::vector<Entry> entries;       // by cell, with room for a few more in each
    std::vector<Entry> spare;         // entries whose cell was full: every search reads them
    std::vector<uint32_t> placeOf;    // by member: its index in `entries`, kSpare | its index in
                                      // `spare`, or kNone
    size_t live = 0;                  // entries held
    size_t built = 0;                 // entries held when the cells were last laid out

    void Build(const std::vector<Entry>& items);
    void Sort(const std::vector<Entry>& items);
    size_t CellOf(const platform::Vec3& p) const;
    /// Puts a new entry in its cell, or with the spare ones when the cell is full.
    void Insert(const Entry& entry);
    void Remove(uint32_t member);
    /// Holds nothing until the next Build (members keep their numbers).
    void Forget();
    Entry* Find(uint32_t member);
    std::vector<Entry> Live() const;
    void Search(const platform::Vec3& from, int maxLevel, const std::vector<Member>& members, Best& best) const;
    void ScanCell(int ix, int iz, const platform::Vec3& from, int maxLevel, const std::vector<Member>& members,
                  Best& best) const;
    static void Consider(const Entry& e, float d2, const std::vector<Member>& members, Best& best);
  };

  using MemberMap = platform::FlatMap<const platform::Transform*, uint32_t>;
  struct Moved {
    uint32_t member;
    const platform::Transform* transform;
  };

  /// Brings the grid up to date (or builds it) before an answer.
  void CatchUp();
  void Rebuild();
  void TakeMoves();
  /// Looks at the object afresh: in the grid when active, tagged "obj", with an objScore and
  /// somewhere; out of it otherwise.
  void Look(platform::GameObject& object);
  /// Puts a member's entry where its object is now (with its level when `levelToo`).
  void Place(uint32_t member, const platform::Transform& transform, bool levelToo);
  /// The member's objScore, as its object's GetComponent finds it (null: none).
  const objScore* ScoreOf(Member& member);
  uint32_t MemberOf(const platform::GameObject& object);
  uint32_t MemberAt(const platform::Transform* transform) const {
    const uint32_t* member = m_memberOf.Find(transform);
    return member ? *member : kNone;
  }
  uint32_t AddMember(platform::GameObject& object);
  void DropMember(uint32_t member);
  void DropAll();
  void Later(platform::GameObject& object);

  platform::World* m_world;
  Grid m_grid;
  std::vector<Member> m_members;
  std::vector<uint32_t> m_freeMembers;
  /// Members by Transform (a move costs one lookup, and thousands of objects move in a step of
  /// a big arena).
  MemberMap m_memberOf;
  std::vector<platform::Ref<platform::GameObject>> m_later;  // to look at before the next answer
  std::vector<const platform::Transform*> m_walk;
  std::vector<Moved> m_moved;
  size_t m_reader = kNoReader;  // the index's reader of the World's moved Transforms
  bool m_valid = false;
  uint64_t m_builds = 0;
};

/// The plain scan the index must agree with: the first object tagged "obj" (active, with an
/// objScore of level <= maxLevel) at the smallest squared distance from `from`, or null.
platform::GameObject* FindNearestScoreObjectByScan(const platform::World& world, const platform::Vec3& from,
                                                   int maxLevel);

}  // namespace game
