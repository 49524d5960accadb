// The arena's cost per physics step as it grows, and the enemies' nearest-object choice.
//
// ArenaStep/k: one physics step (a frame of exactly one fixed step) of an arena with k times
// the shipped scene's enemies and score objects (6 enemies, 141 objects at k = 1), on a field
// grown so the density stays the same. Counters: per_step_us, and per_thing_ns (the step over
// enemies + objects): close to flat from k = 1 to k = 100 means close to linear growth.
//
// NearestChoice: 1,000 enemies choose among 10,000 score objects, through the grid index (a
// rebuild and 1,000 questions, as one physics step asks them) and by the plain scan, both
// timed in the same run. Counters: index_us, scan_us, speedup = scan / index; the run stops
// with an error if any choice differs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "app/GameSetup.h"
#include "arena/ScoreObjectIndex.h"
#include "arena/enemy.h"
#include "arena/gameManage.h"
#include "arena/objScore.h"
#include "arena/playerControl.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using platform::GameObject;
using platform::Vec3;
using Clock = std::chrono::steady_clock;

constexpr int kContentEnemies = 6;
constexpr int kContentObjects = 141;
constexpr float kContentHalfField = 24.0f;

const std::vector<int> kLevelCount{10, 30, 60, 100, 150};
const std::vector<int> kAddCount{1, 3, 6};
const std::vector<float> kScale{1.0f, 1.4f, 1.8f, 2.2f, 2.6f};

GameObject& MakeScoreObject(platform::World& world, const Vec3& at, int level) {
  const float r = 0.2f + 0.1f * static_cast<float>(level);
  GameObject& go = world.CreateObject("Score");
  go.GetTransform().SetPosition(at + Vec3(0.0f, r, 0.0f));
  go.GetTransform().SetLocalScale(Vec3(2.0f * r));
  go.AddComponent<game::objScore>().objLevel = level;
  auto& body = go.AddComponent<platform::Rigidbody>();
  body.SetDrag(2.0f);
  go.AddComponent<platform::SphereCollider>();
  return go;
}

/// An arena like the shipped one, `k` times as big.
struct ArenaWorld {
  explicit ArenaWorld(int k) {
    auto prepared = app::PrepareWorld(world, HAKONIWA_CONTENT_DIR);
    if (!prepared) return;
    const float half = kContentHalfField * std::sqrt(static_cast<float>(k));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-half, half);
    std::uniform_int_distribution<int> level(0, 2);

    GameObject& ground = world.CreateObject("Ground");
    ground.GetTransform().SetPosition(Vec3(0, -0.1f, 0));
    ground.GetTransform().SetLocalScale(Vec3(2 * half + 2, 0.2f, 2 * half + 2));
    ground.AddComponent<platform::BoxCollider>();

    GameObject& player = world.CreateObject("Player");
    player.SetTag("Player");
    player.AddComponent<game::playerControl>();

    for (int i = 0; i < kContentObjects * k; ++i) MakeScoreObject(world, Vec3(coord(rng), 0, coord(rng)), level(rng));
    auto& resources = world.Service<platform::Resources>();
    for (int i = 0; i < kContentEnemies * k; ++i) {
      auto made = resources.Instantiate("enemy", nullptr, Vec3(coord(rng), 0, coord(rng)), platform::math::Identity());
      if (!made) continue;
      auto* e = (*made)->GetComponent<game::enemy>();
      e->scoreLevelCount = game::arena::MakeTable(kLevelCount);
      e->scoreAddCount = game::arena::MakeTable(kAddCount);
      e->scaleNum = game::arena::MakeTable(kScale);
    }
    ok = true;
    things = kContentObjects * k + kContentEnemies * k;
  }
  platform::World world;
  bool ok = false;
  int things = 0;
};

void ArenaStep(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  ArenaWorld arena(k);
  if (!arena.ok) {
    state.SkipWithError("the content could not be prepared");
    return;
  }
  // Settle: objects come to rest, enemies pick targets and start to wander and eat.
  for (int i = 0; i < 150; ++i) arena.world.Step(0.02f);
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    arena.world.Step(0.02f);  // exactly one physics step
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double perStep = seconds / static_cast<double>(state.iterations());
  state.counters["per_step_us"] = perStep * 1e6;
  state.counters["per_thing_ns"] = perStep * 1e9 / arena.things;
  state.counters["things"] = arena.things;
}
BENCHMARK(ArenaStep)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(100);

void NearestChoice(benchmark::State& state) {
  constexpr int kEnemies = 1000;
  constexpr int kObjects = 10000;
  constexpr float kHalf = 240.0f;  // the shipped density, scaled to 10,000 objects
  platform::World world;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> coord(-kHalf, kHalf);
  std::uniform_int_distribution<int> levelOf(0, 2);
  std::uniform_int_distribution<int> enemyLevel(0, 4);
  for (int i = 0; i < kObjects; ++i) {
    GameObject& go = world.CreateObject("Score");
    go.GetTransform().SetPosition(Vec3(coord(rng), 0.3f, coord(rng)));
    go.AddComponent<game::objScore>().objLevel = levelOf(rng);
    go.SetTag("obj");
  }
  struct Asker {
    Vec3 at;
    int level;
  };
  std::vector<Asker> askers;
  for (int i = 0; i < kEnemies; ++i) askers.push_back({Vec3(coord(rng), 0, coord(rng)), enemyLevel(rng)});

  auto& index = world.Service<game::ScoreObjectIndex>();
  std::vector<GameObject*> byIndex(kEnemies), byScan(kEnemies);
  double indexSeconds = 0.0, scanSeconds = 0.0;
  int rounds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    index.Invalidate();  // as after a step: rebuilt once, then every enemy asks
    for (int i = 0; i < kEnemies; ++i) byIndex[i] = index.FindNearest(askers[i].at, askers[i].level);
    indexSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    for (int i = 0; i < kEnemies; ++i) byScan[i] = game::FindNearestScoreObjectByScan(world, askers[i].at, askers[i].level);
    scanSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (byIndex != byScan) {
      state.SkipWithError("the index and the scan chose differently");
      return;
    }
    benchmark::DoNotOptimize(byIndex.data());
    ++rounds;
  }
  state.counters["index_us"] = indexSeconds / rounds * 1e6;
  state.counters["scan_us"] = scanSeconds / rounds * 1e6;
  state.counters["speedup"] = scanSeconds / indexSeconds;
}
BENCHMARK(NearestChoice)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
