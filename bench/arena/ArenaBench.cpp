// The arena's cost per physics step as it grows, and the enemies' nearest-object choice.
//
// ArenaStep/k: one physics step (a frame of exactly one fixed step) of an arena with k times
// the shipped scene's enemies and score objects (6 enemies, 141 objects at k = 1), on a field
// grown so the density stays the same. Counters: per_step_us; per_thing_ns, the step over
// enemies + objects (flat from k = 1 to k = 100 would be exactly linear growth); and the step
// split in two, timed by Bullet's own tick hooks: bullet_per_thing_ns inside Bullet's step,
// rest_per_thing_ns everything else (the engine's bookkeeping, contact notifications, the
// game), with rest_vs_bullet their ratio. Bullet's part rises with k too: nothing in it grows
// faster than the things, but at k = 100 the working set no longer fits the caches. A
// rest_vs_bullet that stays near 1 or below says the engine and the game stay in proportion
// to the physics itself.
//
// ArenaHeadless: the shipped match (scene "game") run as the headless program runs it, frames
// of 1/60 s, from its start through its first ten seconds; realtime_x = game seconds per wall
// second.
//
// NearestChoice: 1,000 enemies choose among 10,000 score objects, through the grid index and
// by the brute force a user would write: the objects' positions, levels and pointers gathered
// into flat arrays, then every enemy scans them all. A round is two physics steps: in each, 2%
// of the objects move (rolling up to a unit, some across cells), and in the second also ten
// are eaten (no longer tagged) and ten eaten earlier come back; after each step the index is
// brought up to date and asked 1,000 times, and the flat arrays are gathered and scanned
// 1,000 times; both timed in the same run. Counters: index_us, flat_us and speedup = flat /
// index for the steps where objects only moved; eaten_us and eaten_speedup for the steps with
// eating; rebuild_us, the index thrown away, built from scratch and asked 1,000 times, and
// rebuild_speedup = flat / that. The run stops with an error if any choice differs from the
// flat scan (every step) or from the plain scan over the World (the first step, untimed).

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <limits>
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
#include "platform/physics/PhysicsWorld.h"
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

/// Where the arena's things start: the same for every run of one size.
struct Layout {
  struct Thing {
    Vec3 at;
    int level;
  };
  explicit Layout(int k) : half(kContentHalfField * std::sqrt(static_cast<float>(k))) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-half, half);
    std::uniform_int_distribution<int> level(0, 2);
    for (int i = 0; i < kContentObjects * k; ++i) {
      const Vec3 at(coord(rng), 0, coord(rng));
      objects.push_back({at, level(rng)});
    }
    for (int i = 0; i < kContentEnemies * k; ++i) enemies.push_back({Vec3(coord(rng), 0, coord(rng)), 0});
  }
  float half;
  std::vector<Thing> objects;
  std::vector<Thing> enemies;
};

float ScoreObjectRadius(int level) { return 0.2f + 0.1f * static_cast<float>(level); }

GameObject& MakeScoreObject(platform::World& world, const Vec3& at, int level) {
  const float r = ScoreObjectRadius(level);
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
  explicit ArenaWorld(const Layout& layout) {
    auto prepared = app::PrepareWorld(world, HAKONIWA_CONTENT_DIR);
    if (!prepared) return;
    const float half = layout.half;
    GameObject& ground = world.CreateObject("Ground");
    ground.GetTransform().SetPosition(Vec3(0, -0.1f, 0));
    ground.GetTransform().SetLocalScale(Vec3(2 * half + 2, 0.2f, 2 * half + 2));
    ground.AddComponent<platform::BoxCollider>();

    GameObject& player = world.CreateObject("Player");
    player.SetTag("Player");
    player.AddComponent<game::playerControl>();

    for (const Layout::Thing& o : layout.objects) MakeScoreObject(world, o.at, o.level);
    auto& resources = world.Service<platform::Resources>();
    for (const Layout::Thing& e : layout.enemies) {
      auto made = resources.Instantiate("enemy", nullptr, e.at, platform::math::Identity());
      if (!made) continue;
      auto* enemy = (*made)->GetComponent<game::enemy>();
      enemy->scoreLevelCount = game::arena::MakeTable(kLevelCount);
      enemy->scoreAddCount = game::arena::MakeTable(kAddCount);
      enemy->scaleNum = game::arena::MakeTable(kScale);
    }
    ok = true;
    things = static_cast<int>(layout.objects.size() + layout.enemies.size());
  }
  platform::World world;
  bool ok = false;
  int things = 0;
};

/// Time spent inside Bullet's step, taken from its own tick hooks, which mark the start and
/// the end of its internal step.
struct BulletStepTimer {
  explicit BulletStepTimer(btDiscreteDynamicsWorld& world) {
    world.setInternalTickCallback(&BulletStepTimer::Started, this, true);
    world.setInternalTickCallback(&BulletStepTimer::Ended, this, false);
  }
  static void Started(btDynamicsWorld* world, btScalar) {
    static_cast<BulletStepTimer*>(world->getWorldUserInfo())->start = Clock::now();
  }
  static void Ended(btDynamicsWorld* world, btScalar) {
    auto* self = static_cast<BulletStepTimer*>(world->getWorldUserInfo());
    self->seconds += std::chrono::duration<double>(Clock::now() - self->start).count();
  }
  Clock::time_point start;
  double seconds = 0.0;
};

void ArenaStep(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  ArenaWorld arena{Layout(k)};
  if (!arena.ok) {
    state.SkipWithError("the content could not be prepared");
    return;
  }
  // Settle: objects come to rest, enemies pick targets and start to wander and eat.
  for (int i = 0; i < 150; ++i) arena.world.Step(0.02f);
  BulletStepTimer bullet(arena.world.Service<platform::PhysicsWorld>().BulletWorld());
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    arena.world.Step(0.02f);  // exactly one physics step
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double steps = static_cast<double>(state.iterations());
  const double rest = seconds - bullet.seconds;
  const double perThing = 1e9 / steps / arena.things;
  state.counters["per_step_us"] = seconds / steps * 1e6;
  state.counters["per_thing_ns"] = seconds * perThing;
  state.counters["bullet_per_thing_ns"] = bullet.seconds * perThing;
  state.counters["rest_per_thing_ns"] = rest * perThing;
  state.counters["rest_vs_bullet"] = rest / bullet.seconds;
  state.counters["things"] = arena.things;
  state.SetLabel("goal: per_thing_ns at 100 within 1.3x of 1; rest_per_thing_ns likewise");
}
BENCHMARK(ArenaStep)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(100);

void ArenaHeadless(benchmark::State& state) {
  constexpr float kFrame = 1.0f / 60.0f;
  constexpr int kFrames = 600;
  double wall = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    platform::World world;
    if (!app::PrepareWorld(world, HAKONIWA_CONTENT_DIR) || !world.LoadSceneNow("game")) {
      state.SkipWithError("the arena could not be loaded");
      return;
    }
    state.ResumeTiming();
    const auto start = Clock::now();
    world.StepFrames(kFrames, kFrame);
    wall += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["realtime_x"] = kFrames * kFrame * static_cast<double>(state.iterations()) / wall;
  state.SetLabel("goal: realtime_x >= 1000 (no less than 500)");
}
BENCHMARK(ArenaHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);

/// The flat arrays a user would gather the score objects into.
struct Flat {
  std::vector<float> x, y, z;
  std::vector<int> level;
  std::vector<GameObject*> object;
};

void GatherFlat(const platform::World& world, Flat& flat) {
  flat = {};
  for (GameObject* object : world.FindGameObjectsWithTag("obj")) {
    const auto* score = object->GetComponent<game::objScore>();
    if (!score) continue;
    const Vec3 p = object->GetTransform().Position();
    flat.x.push_back(p.x);
    flat.y.push_back(p.y);
    flat.z.push_back(p.z);
    flat.level.push_back(score->objLevel);
    flat.object.push_back(object);
  }
}

/// The brute force over the flat arrays: the first nearest object of level <= maxLevel.
GameObject* NearestInFlat(const Flat& flat, const Vec3& from, int maxLevel) {
  const size_t n = flat.object.size();
  float best = std::numeric_limits<float>::infinity();
  GameObject* choice = nullptr;
  for (size_t j = 0; j < n; ++j) {
    if (flat.level[j] > maxLevel) continue;
    const float dx = flat.x[j] - from.x, dy = flat.y[j] - from.y, dz = flat.z[j] - from.z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    if (d2 < best) {
      best = d2;
      choice = flat.object[j];
    }
  }
  return choice;
}

void NearestChoice(benchmark::State& state) {
  constexpr int kEnemies = 1000;
  constexpr int kObjects = 10000;
  constexpr int kEatenPerStep = 10;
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
  const std::vector<GameObject*> objects = world.FindGameObjectsWithTag("obj");
  std::uniform_real_distribution<float> nudge(-1.0f, 1.0f);
  std::uniform_int_distribution<size_t> pick(0, objects.size() - 1);
  std::vector<GameObject*> byIndex(kEnemies), byFlat(kEnemies), byRebuilt(kEnemies);
  std::vector<GameObject*> eaten;
  Flat flat;
  struct Timed {
    double index = 0.0, flat = 0.0;
    int rounds = 0;
  } moved, eating;
  double rebuildSeconds = 0.0;
  int iterations = 0;
  bool same = true;
  // One step: some objects roll a little way (and in an eating step, some are eaten and some
  // eaten before come back), then the index and the flat scan answer every enemy.
  auto step = [&](Timed& timed, bool eat) {
    for (int i = 0; i < kObjects / 50; ++i) {
      platform::Transform& t = objects[pick(rng)]->GetTransform();
      t.SetPosition(t.Position() + Vec3(nudge(rng), 0.0f, nudge(rng)));
    }
    if (eat) {
      for (int i = 0; i < kEatenPerStep && eaten.size() >= 2 * kEatenPerStep; ++i) {
        eaten.front()->SetTag("obj");
        eaten.erase(eaten.begin());
      }
      for (int i = 0; i < kEatenPerStep; ++i) {
        GameObject* object = objects[pick(rng)];
        if (!object->CompareTag("obj")) continue;
        object->SetTag("Untagged");
        eaten.push_back(object);
      }
    }
    world.Step(0.02f);

    auto start = Clock::now();
    for (int i = 0; i < kEnemies; ++i) byIndex[i] = index.FindNearest(askers[i].at, askers[i].level);
    timed.index += std::chrono::duration<double>(Clock::now() - start).count();

    start = Clock::now();
    GatherFlat(world, flat);
    for (int i = 0; i < kEnemies; ++i) byFlat[i] = NearestInFlat(flat, askers[i].at, askers[i].level);
    timed.flat += std::chrono::duration<double>(Clock::now() - start).count();
    ++timed.rounds;
    same = same && byIndex == byFlat;
    benchmark::DoNotOptimize(byIndex.data());
    benchmark::DoNotOptimize(byFlat.data());
  };
  index.FindNearest(askers[0].at, 0);  // built once before the steps
  for (auto _ : state) {
    step(moved, false);
    if (iterations == 0) {
      for (int i = 0; i < kEnemies && same; ++i) {
        same = byIndex[i] == game::FindNearestScoreObjectByScan(world, askers[i].at, askers[i].level);
      }
    }
    step(eating, true);

    const auto start = Clock::now();
    index.Invalidate();
    for (int i = 0; i < kEnemies; ++i) byRebuilt[i] = index.FindNearest(askers[i].at, askers[i].level);
    rebuildSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    same = same && byRebuilt == byFlat;
    // Untimed: the flat scan once more, so that the next step, like every other, starts from
    // the caches a flat scan leaves behind, not from the ones a rebuild leaves warm.
    GatherFlat(world, flat);
    for (int i = 0; i < kEnemies; ++i) byFlat[i] = NearestInFlat(flat, askers[i].at, askers[i].level);
    benchmark::DoNotOptimize(byFlat.data());
    if (!same) {
      state.SkipWithError("the index and the scans chose differently");
      return;
    }
    ++iterations;
  }
  state.counters["index_us"] = moved.index / moved.rounds * 1e6;
  state.counters["flat_us"] = moved.flat / moved.rounds * 1e6;
  state.counters["speedup"] = moved.flat / moved.index;
  state.counters["eaten_us"] = eating.index / eating.rounds * 1e6;
  state.counters["eaten_speedup"] = eating.flat / eating.index;
  state.counters["rebuild_us"] = rebuildSeconds / iterations * 1e6;
  state.counters["rebuild_speedup"] = moved.flat / moved.rounds / (rebuildSeconds / iterations);
  state.SetLabel("goal: speedup >= 30 (eaten_speedup likewise), identical choices");
}
BENCHMARK(NearestChoice)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
