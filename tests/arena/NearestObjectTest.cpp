// The enemies' nearest-object choice through the grid index must be exactly the plain scan's:
// same object, ties to the first in scan order, levels above the asker ignored.

#include <gtest/gtest.h>

#include <random>

#include "arena/ArenaCommon.h"
#include "arena/ScoreObjectIndex.h"
#include "arena/objScore.h"
#include "platform/core/World.h"

namespace {

using platform::GameObject;
using platform::Vec3;

struct Layout {
  uint64_t seed;
  int objects;
  float extent;     ///< objects lie in [-extent, extent] along x and z
  bool clustered;   ///< most objects in a few tight clumps (uneven cells)
  bool onALine;     ///< every object on the x axis (a degenerate grid)
};

constexpr Layout kLayouts[] = {
    {1, 1, 10.0f, false, false},    {2, 7, 10.0f, false, false},    {3, 200, 30.0f, false, false},
    {4, 500, 5.0f, false, false},   {5, 400, 100.0f, true, false},  {6, 300, 50.0f, false, true},
    {7, 1000, 60.0f, false, false}, {8, 64, 1.0f, false, false},    {9, 2000, 200.0f, true, false},
};

class NearestObjectTest : public ::testing::TestWithParam<Layout> {
 protected:
  GameObject& Make(const Vec3& at, int level) {
    GameObject& go = m_world.CreateObject("Score");
    go.GetTransform().SetPosition(at);
    go.AddComponent<game::objScore>().objLevel = level;
    go.SetTag(game::arena::kTagScoreObject);
    return go;
  }
  platform::World m_world;
};

TEST_P(NearestObjectTest, MatchesThePlainScan) {
  const Layout& layout = GetParam();
  std::mt19937 rng(static_cast<uint32_t>(layout.seed));
  std::uniform_real_distribution<float> coord(-layout.extent, layout.extent);
  std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
  std::uniform_int_distribution<int> levelOf(0, 4);
  std::vector<Vec3> clumps;
  for (int i = 0; i < 4; ++i) clumps.emplace_back(coord(rng), 0.0f, coord(rng));

  std::vector<GameObject*> made;
  for (int i = 0; i < layout.objects; ++i) {
    Vec3 p(coord(rng), jitter(rng), layout.onALine ? 0.0f : coord(rng));
    if (layout.clustered && i % 5 != 0) p = clumps[static_cast<size_t>(i) % 4] + Vec3(jitter(rng), 0, jitter(rng));
    int level = levelOf(rng);
    if (level == 2) level = 3;  // a level nobody has
    // Some objects share a position exactly: ties go to the first in scan order.
    if (i > 0 && i % 7 == 0) p = made[static_cast<size_t>(i) / 2]->GetTransform().Position();
    made.push_back(&Make(p, level));
  }
  // Some have been eaten (no longer tagged), some are out of play (inactive), and one object
  // is tagged "obj" without being a score object.
  for (size_t i = 3; i < made.size(); i += 11) made[i]->SetTag(game::arena::kTagUntagged);
  for (size_t i = 5; i < made.size(); i += 13) made[i]->SetActive(false);
  m_world.CreateObject("Stray").SetTag(game::arena::kTagScoreObject);

  auto& index = m_world.Service<game::ScoreObjectIndex>();
  index.Invalidate();
  const float reach = layout.extent * 1.5f;
  std::uniform_real_distribution<float> query(-reach, reach);
  int found = 0;
  for (int q = 0; q < 300; ++q) {
    // Queries inside and around the field, at object positions (distance 0) and far outside.
    Vec3 from(query(rng), jitter(rng), query(rng));
    if (q % 10 == 0) from = made[static_cast<size_t>(q) % made.size()]->GetTransform().Position();
    if (q % 37 == 0) from = Vec3(layout.extent * 20.0f, 0, -layout.extent * 20.0f);
    for (int level = 0; level <= 4; ++level) {
      GameObject* expected = game::FindNearestScoreObjectByScan(m_world, from, level);
      GameObject* actual = index.FindNearest(from, level);
      ASSERT_EQ(actual, expected) << "query " << q << " level " << level;
      found += actual != nullptr;
    }
  }
  EXPECT_GT(found, 0);
  EXPECT_EQ(index.BuildCount(), 1u);  // one build served every question of the step
}

INSTANTIATE_TEST_SUITE_P(Layouts, NearestObjectTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return "seed" + std::to_string(info.param.seed); });

TEST(NearestObjectIndex, SeesTagChangesAndMovesOfTheNextStep) {
  platform::World world;
  auto make = [&](const Vec3& at) -> GameObject& {
    GameObject& go = world.CreateObject("Score");
    go.GetTransform().SetPosition(at);
    go.AddComponent<game::objScore>();
    go.SetTag(game::arena::kTagScoreObject);
    return go;
  };
  GameObject& a = make(Vec3(1, 0, 0));
  GameObject& b = make(Vec3(2, 0, 0));
  auto& index = world.Service<game::ScoreObjectIndex>();
  EXPECT_EQ(index.FindNearest(Vec3(0.0f), 0), &a);
  a.SetTag(game::arena::kTagUntagged);  // eaten: the tag count changes
  EXPECT_EQ(index.FindNearest(Vec3(0.0f), 0), &b);
  a.SetTag(game::arena::kTagScoreObject);
  b.GetTransform().SetPosition(Vec3(0.5f, 0, 0));  // moved by the simulation
  world.Step(1.0f / 60.0f);
  EXPECT_EQ(index.FindNearest(Vec3(0.0f), 0), &b);
  EXPECT_EQ(index.FindNearest(Vec3(0.0f), -1), nullptr);
}

TEST(NearestObjectIndex, FollowsMovesOverManyStepsWithoutBuildingAgain) {
  // Objects written between steps, a few at a time: within their cell, across cells and far
  // past the bounds the grid was built with. The choices stay the scan's and the grid is not
  // built again; a change to the list of objects (one eaten and back) builds it again.
  platform::World world;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> coord(-20.0f, 20.0f);
  std::uniform_real_distribution<float> nudge(-0.3f, 0.3f);
  std::uniform_int_distribution<int> levelOf(0, 2);
  std::vector<GameObject*> made;
  for (int i = 0; i < 300; ++i) {
    GameObject& go = world.CreateObject("Score");
    go.GetTransform().SetPosition(Vec3(coord(rng), 0.3f, coord(rng)));
    go.AddComponent<game::objScore>().objLevel = levelOf(rng);
    go.SetTag(game::arena::kTagScoreObject);
    made.push_back(&go);
  }
  auto& index = world.Service<game::ScoreObjectIndex>();
  auto matchesScan = [&](int step) {
    for (int q = 0; q < 40; ++q) {
      const Vec3 from(coord(rng) * 1.5f, 0.0f, coord(rng) * 1.5f);
      const int level = q % 4;
      ASSERT_EQ(index.FindNearest(from, level), game::FindNearestScoreObjectByScan(world, from, level))
          << "step " << step << " query " << q;
    }
  };
  world.Step(0.02f);  // the objects start (and say so to the index)
  matchesScan(-1);
  const uint64_t builds = index.BuildCount();
  for (int step = 0; step < 30; ++step) {
    for (int k = 0; k < 10; ++k) {
      platform::Transform& t = made[static_cast<size_t>(step * 10 + k) % made.size()]->GetTransform();
      Vec3 p = t.Position() + Vec3(nudge(rng), 0.0f, nudge(rng));
      if (k == 0) p = Vec3(coord(rng), 0.3f, coord(rng));           // somewhere else on the field
      if (k == 1 && step % 5 == 0) p = Vec3(60.0f, 0.3f, -45.0f);   // far past the bounds
      t.SetPosition(p);
    }
    world.Step(0.02f);
    matchesScan(step);
  }
  EXPECT_EQ(index.BuildCount(), builds);
  made[8]->SetTag(game::arena::kTagUntagged);
  made[8]->SetTag(game::arena::kTagScoreObject);  // the same count, in another order
  world.Step(0.02f);
  matchesScan(30);
  EXPECT_EQ(index.BuildCount(), builds + 1);
}

}  // namespace
