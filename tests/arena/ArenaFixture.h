#pragma once
// ArenaFixture: a World prepared like the program's (every registration, the real content
// folder, an in-memory settings store, a wall clock the test moves), with small builders for
// arena pieces made in code, so each test sets up only what its rule needs.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "arena/ArenaCommon.h"
#include "arena/ScoreObjectIndex.h"
#include "arena/bestScore.h"
#include "arena/enemy.h"
#include "arena/gameManage.h"
#include "arena/playerControl.h"
#include "arena/soundResources.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/graphics/Camera.h"
#include "platform/core/Clock.h"
#include "platform/core/World.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Text.h"

namespace testkit {

/// The five level tables of the arena scene's manager.
struct ArenaTables {
  std::vector<int> levelCount{10, 30, 60, 100, 150};
  std::vector<int> addCount{1, 3, 6};
  std::vector<int> addEnemyCount{5, 10, 20, 30, 40};
  std::vector<float> scale{1.0f, 1.4f, 1.8f, 2.2f, 2.6f};
  std::vector<float> field{60, 64, 68, 72, 76};
};

class ArenaFixture : public ::testing::Test {
 protected:
  ArenaFixture() {
    m_world->SetClock(m_clock);
    auto prepared = app::PrepareWorld(*m_world, HAKONIWA_CONTENT_DIR);
    EXPECT_TRUE(prepared) << prepared.Message();
  }
  void TearDown() override { m_world.reset(); }

  platform::World& world() { return *m_world; }
  platform::Log& log() { return m_world->GetLog(); }
  /// Frames of 1/60 s; the wall clock moves with them.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      m_world->Step(1.0f / 60.0f);
      m_clock->Advance(std::chrono::duration<double>(1.0 / 60.0));
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  const std::vector<platform::PlayRecord>& Played() { return world().Service<platform::Audio>().Recorder()->Played(); }

  using Tables = ArenaTables;

  /// The manager object (tagged "gameManage") with gameManage, bestScore and soundResources.
  game::gameManage& MakeManager(const ArenaTables& t = ArenaTables()) {
    platform::GameObject& go = world().CreateObject("GameManage");
    go.SetTag(game::arena::kTagManager);
    auto& m = go.AddComponent<game::gameManage>();
    m.scoreLevelCount = game::arena::MakeTable(t.levelCount);
    m.scoreAddCount = game::arena::MakeTable(t.addCount);
    m.scoreAddEnemyCount = game::arena::MakeTable(t.addEnemyCount);
    m.scaleNum = game::arena::MakeTable(t.scale);
    m.cameraField = game::arena::MakeTable(t.field);
    go.AddComponent<game::bestScore>();
    go.AddComponent<game::soundResources>();
    return m;
  }

  game::playerControl& MakePlayer(const platform::Vec3& at = {}, float scale = 1.0f, const ArenaTables& t = ArenaTables()) {
    platform::GameObject& go = world().CreateObject("Player");
    go.SetTag(game::arena::kTagPlayer);
    go.GetTransform().SetPosition(at);
    go.GetTransform().SetLocalScale(platform::Vec3(scale));
    auto& p = go.AddComponent<game::playerControl>();
    p.scoreLevelCount = game::arena::MakeTable(t.levelCount);
    p.scoreAddCount = game::arena::MakeTable(t.addCount);
    p.scoreAddEnemyCount = game::arena::MakeTable(t.addEnemyCount);
    p.scaleNum = game::arena::MakeTable(t.scale);
    p.cameraField = game::arena::MakeTable(t.field);
    return p;
  }

  /// An enemy made in code: the component and a solid sphere to be touched by.
  game::enemy& MakeEnemy(const platform::Vec3& at, float scale = 1.0f, int level = 0, const ArenaTables& t = ArenaTables()) {
    platform::GameObject& go = world().CreateObject("Enemy");
    go.SetTag(game::arena::kTagEnemy);
    go.GetTransform().SetPosition(at);
    go.GetTransform().SetLocalScale(platform::Vec3(scale));
    auto& e = go.AddComponent<game::enemy>();
    e.scoreLevel = level;
    e.scoreLevelCount = game::arena::MakeTable(t.levelCount);
    e.scoreAddCount = game::arena::MakeTable(t.addCount);
    e.scaleNum = game::arena::MakeTable(t.scale);
    go.AddComponent<platform::SphereCollider>();
    return e;
  }

  platform::Collider& ColliderOf(game::enemy& e) { return *e.GetGameObject().GetComponent<platform::Collider>(); }

  std::unique_ptr<platform::World> m_world = std::make_unique<platform::World>();
  std::shared_ptr<platform::ManualClock> m_clock =
      std::make_shared<platform::ManualClock>(platform::Clock::TimePoint(std::chrono::seconds(1000000)));
};

}  // namespace testkit
