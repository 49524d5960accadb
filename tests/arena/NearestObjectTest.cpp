// The enemies' nearest-object choice through the grid index must be exactly the plain scan's:
// same object, ties to the first in scan order, levels above the asker ignored.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
  // built again, not even for one eaten and back (it comes back in another place of the list).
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
  EXPECT_EQ(index.BuildCount(), builds);
}

TEST(NearestObjectIndex, TakesEveryKindOfChangeOneByOneAndAgreesWithTheScanAtEveryQuestion) {
  // A field in churn, step after step: objects move (a little, far, to nowhere and back, with
  // the carriers they ride on), are eaten and come back (in another place of the tag list),
  // go inactive and active (themselves or through a carrier), change parents, lose or gain
  // their objScore or their level, are destroyed and made. Questions come between changes as
  // well as after steps; each answer is the scan's, and the grid is built once.
  platform::World world;
  std::mt19937 rng(23);
  std::uniform_real_distribution<float> coord(-15.0f, 15.0f);
  std::uniform_real_distribution<float> nudge(-0.4f, 0.4f);
  std::uniform_int_distribution<int> levelOf(0, 3);
  std::uniform_int_distribution<int> action(0, 13);
  std::vector<GameObject*> carriers;
  for (int i = 0; i < 6; ++i) {
    GameObject& carrier = world.CreateObject("Carrier");
    carrier.GetTransform().SetPosition(Vec3(coord(rng), 0.0f, coord(rng)));
    carriers.push_back(&carrier);
  }
  std::vector<platform::Ref<GameObject>> made;
  auto make = [&] {
    platform::Transform* parent = made.size() % 5 == 0 ? &carriers[made.size() % carriers.size()]->GetTransform() : nullptr;
    GameObject& go = world.CreateObject("Score", parent);
    // Every third object lies exactly where an earlier one does: ties go by the tag list.
    Vec3 p(coord(rng), 0.3f, coord(rng));
    if (made.size() % 3 == 2 && made[made.size() / 2]) p = made[made.size() / 2]->GetTransform().Position();
    go.GetTransform().SetPosition(p);
    // A few of a level past any small number the index might keep levels in.
    go.AddComponent<game::objScore>().objLevel = made.size() % 40 == 7 ? 300 : levelOf(rng);
    go.SetTag(game::arena::kTagScoreObject);
    made.emplace_back(&go);
  };
  for (int i = 0; i < 250; ++i) make();
  GameObject& stray = world.CreateObject("Stray");  // tagged, with no objScore yet
  stray.SetTag(game::arena::kTagScoreObject);

  auto& index = world.Service<game::ScoreObjectIndex>();
  std::uniform_real_distribution<float> query(-20.0f, 20.0f);
  auto matchesScan = [&](int step) {
    for (int q = 0; q < 12; ++q) {
      Vec3 from(query(rng), 0.0f, query(rng));
      if (q % 4 == 0 && made[static_cast<size_t>(q + step) % made.size()]) {
        from = made[static_cast<size_t>(q + step) % made.size()]->GetTransform().Position();
      }
      const int level = q == 10 ? 300 : q == 11 ? 299 : q % 4;
      GameObject* a = index.FindNearest(from, level);
      GameObject* b = game::FindNearestScoreObjectByScan(world, from, level);
      auto info = [&](GameObject* g) {
        if (!g) return std::string("null");
        auto* sc = g->GetComponent<game::objScore>();
        const Vec3 p = g->GetTransform().Position();
        return g->Name() + " tag=" + g->Tag() + " act=" + std::to_string(g->ActiveInHierarchy()) + " lvl=" +
               (sc ? std::to_string(sc->objLevel) : "-") + " d2=" + std::to_string(platform::math::SqrLength(p - from)) +
               " ord=" + std::to_string(g->TagOrder()) + " parent=" + std::to_string(g->GetTransform().Parent() != nullptr);
      };
      ASSERT_EQ(a, b) << "step " << step << " query " << q << "\n index: " << info(a) << "\n scan: " << info(b);
    }
  };
  matchesScan(-1);
  std::uniform_int_distribution<size_t> pick(0, 1u << 20);
  for (int step = 0; step < 120; ++step) {
    for (int change = 0; change < 12; ++change) {
      GameObject* go = made[pick(rng) % made.size()].Get();
      if (!go) continue;
      platform::Transform& t = go->GetTransform();
      switch (action(rng)) {
        case 0: case 1: case 2: t.SetPosition(t.Position() + Vec3(nudge(rng), 0.0f, nudge(rng))); break;
        case 3: t.SetPosition(Vec3(coord(rng) * 3.0f, 0.3f, coord(rng) * 3.0f)); break;
        case 4: t.SetPosition(Vec3(std::numeric_limits<float>::quiet_NaN())); break;
        case 5: go->SetTag(go->CompareTag(game::arena::kTagScoreObject) ? game::arena::kTagUntagged
                                                                        : game::arena::kTagScoreObject); break;
        case 6: go->SetActive(!go->ActiveSelf()); break;
        case 7: {
          GameObject& carrier = *carriers[pick(rng) % carriers.size()];
          if (change % 2) {
            carrier.GetTransform().SetPosition(carrier.GetTransform().Position() + Vec3(nudge(rng), 0, nudge(rng)));
          } else {
            carrier.SetActive(!carrier.ActiveSelf());
          }
          break;
        }
        case 8: t.SetParent(t.Parent() ? nullptr : &carriers[pick(rng) % carriers.size()]->GetTransform()); break;
        case 9:
          if (auto* score = go->GetComponent<game::objScore>()) {
            score->objLevel = levelOf(rng);
            index.Refresh(*go);
          }
          break;
        case 10:
          if (auto* score = go->GetComponent<game::objScore>()) {
            world.Destroy(*score);  // gone for the scan at once, though destroyed at the frame's end
            index.Refresh(*go);
          } else {
            go->AddComponent<game::objScore>().objLevel = levelOf(rng);
          }
          break;
        case 11: world.Destroy(*go); break;
        case 12: make(); break;
        default:
          if (!stray.GetComponent<game::objScore>()) stray.AddComponent<game::objScore>();
          stray.GetTransform().SetPosition(Vec3(coord(rng), 0.3f, coord(rng)));
          break;
      }
      if (change % 4 == 3) matchesScan(step);
    }
    // Nowhere is not for long: objects come back onto the field.
    for (const platform::Ref<GameObject>& ref : made) {
      if (ref && !std::isfinite(ref->GetTransform().Position().x) && step % 3 == 0) {
        ref->GetTransform().SetPosition(Vec3(coord(rng), 0.3f, coord(rng)));
      }
    }
    world.Step(0.02f);
    matchesScan(step);
  }
  EXPECT_EQ(index.BuildCount(), 1u);
}

TEST(NearestObjectIndex, AgreesWithTheScanAfterEachRebuildWhateverChangedWhileTheGridWasGone) {
  // The grid is thrown away again and again, and between that and the next question objects
  // are eaten, put out of play, destroyed, made, moved, carried, given a second objScore or
  // lose their first. What the index kept of them through the throw-away must not outlive what
  // they were: after each rebuild, and after the moves of the step that follows, every answer
  // is the scan's.
  platform::World world;
  std::mt19937 rng(41);
  std::uniform_real_distribution<float> coord(-12.0f, 12.0f);
  std::uniform_int_distribution<int> levelOf(0, 3);
  std::uniform_int_distribution<int> action(0, 9);
  GameObject& carrier = world.CreateObject("Carrier");
  std::vector<platform::Ref<GameObject>> made;
  auto make = [&] {
    GameObject& go = world.CreateObject("Score", made.size() % 6 == 0 ? &carrier.GetTransform() : nullptr);
    go.GetTransform().SetPosition(Vec3(coord(rng), 0.3f, coord(rng)));
    go.AddComponent<game::objScore>().objLevel = levelOf(rng);
    go.SetTag(game::arena::kTagScoreObject);
    made.emplace_back(&go);
  };
  for (int i = 0; i < 150; ++i) make();
  auto& index = world.Service<game::ScoreObjectIndex>();
  std::uniform_real_distribution<float> query(-15.0f, 15.0f);
  auto matchesScan = [&](int step, const char* when) {
    for (int q = 0; q < 16; ++q) {
      const Vec3 from(query(rng), 0.0f, query(rng));
      const int level = q % 4;
      ASSERT_EQ(index.FindNearest(from, level), game::FindNearestScoreObjectByScan(world, from, level))
          << "step " << step << " " << when << " query " << q;
    }
  };
  world.Step(0.02f);
  matchesScan(-1, "first");
  std::uniform_int_distribution<size_t> pick(0, 1u << 20);
  for (int step = 0; step < 80; ++step) {
    index.Invalidate();
    for (int change = 0; change < 8; ++change) {
      GameObject* go = made[pick(rng) % made.size()].Get();
      if (!go) continue;
      switch (action(rng)) {
        case 0: go->SetTag(go->CompareTag(game::arena::kTagScoreObject) ? game::arena::kTagUntagged
                                                                        : game::arena::kTagScoreObject); break;
        case 1: go->SetActive(!go->ActiveSelf()); break;
        case 2: world.Destroy(*go); break;
        case 3: make(); break;
        case 4: go->GetTransform().SetPosition(Vec3(coord(rng), 0.3f, coord(rng))); break;
        case 5: carrier.GetTransform().SetPosition(Vec3(coord(rng), 0.0f, coord(rng))); break;
        case 6:
          if (auto* score = go->GetComponent<game::objScore>()) score->objLevel = levelOf(rng);
          break;
        case 7: {
          // A second objScore, then the first goes: from now on the second is the one.
          auto* first = go->GetComponent<game::objScore>();
          go->AddComponent<game::objScore>().objLevel = first ? 3 - first->objLevel : levelOf(rng);
          if (first) world.Destroy(*first);
          break;
        }
        case 8:
          if (auto* score = go->GetComponent<game::objScore>()) world.Destroy(*score);
          break;
        default: go->GetTransform().SetParent(go->GetTransform().Parent() ? nullptr : &carrier.GetTransform()); break;
      }
    }
    if (step % 2 == 0) world.Step(0.02f);  // destructions done before the rebuild, or after it
    matchesScan(step, "rebuilt");
    // Moves reach the members the index kept: none of them may come back into the grid.
    for (const platform::Ref<GameObject>& ref : made) {
      if (ref && pick(rng) % 4 == 0) ref->GetTransform().SetPosition(Vec3(coord(rng), 0.3f, coord(rng)));
    }
    world.Step(0.02f);
    matchesScan(step, "moved");
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(index.BuildCount(), 81u);
}

}  // namespace
