// A character hanging at a ledge: one whole frame of the World with one physics step in it
// (the character's step with the ledge search and pose snap, the hands and feet, its
// physics-mode Animator, the simulation), reported as a share of a 60 fps frame; and the ledge
// search alone (m_Iterations 25, as the character carries it) against the raw Bullet queries
// it issues, made on the same Bullet world in the same run: one capsule sweep collecting all
// hits, then for the wall it finds a sphere contact test (the ladder check) and 25 downward
// rays collecting all hits (the top probes).
// Counters: step_ns and frame_share (step / 16.67 ms); search_ns, raw_ns and ratio.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <stdexcept>

#include "app/GameSetup.h"
#include "character/CharacterInputManager.h"
#include "climbing/ClimbingAbility.h"
#include "climbing/LedgeGeometry.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;
constexpr int kBatch = 20;
constexpr double kFrameNs = 1e9 / 60.0;

/// A course in code: ground, a wall whose ledge top is at 2.5, and the character hanging there.
struct HangingCourse {
  HangingCourse() {
    auto prepared = app::PrepareWorld(world, HAKONIWA_CONTENT_DIR);
    if (!prepared) throw std::runtime_error(prepared.Message());
    AddBox("Ground", {0, -0.5f, 0}, {40, 1, 40}, 14);
    AddBox("Wall", {0, 1.25f, 1.5f}, {6, 2.5f, 1}, 18);
    auto made = world.Service<Resources>().Instantiate("Prefabs/Character", nullptr, Vec3(0, 1.0f, 0.5f),
                                                       math::Identity());
    if (!made) throw std::runtime_error(made.Message());
    character = made.Value();
    climbing = character->GetComponent<game::ClimbingAbility>();
    world.StepFrames(2, kStep);
    // Let go from the jump's top: the character falls in front of the wall and grabs it.
    character->GetTransform().SetPosition({0, 1.4f, 0.6f});
    for (int i = 0; i < 100 && !climbing->Active; ++i) world.StepFrames(1, kStep);
    world.StepFrames(60, kStep);
    if (!climbing->Active) throw std::runtime_error("the character did not grab the ledge");
  }
  void AddBox(const char* name, const Vec3& center, const Vec3& size, int layer) {
    GameObject& box = world.CreateObject(name);
    box.SetLayer(layer);
    box.GetTransform().SetPosition(center);
    box.AddComponent<BoxCollider>().SetSize(size);
  }

  World world;
  GameObject* character = nullptr;
  game::ClimbingAbility* climbing = nullptr;
};

/// Collects every hit of a sweep, as the all-hits capsule cast does.
struct AllConvexHits : btCollisionWorld::ConvexResultCallback {
  int hits = 0;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
    ++hits;
    return result.m_hitFraction;
  }
};
struct AnyContact : btCollisionWorld::ContactResultCallback {
  bool found = false;
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                           int, int) override {
    found = true;
    return 0;
  }
};

/// The held search's queries, made straight on the Bullet world.
int RawSearchQueries(btDiscreteDynamicsWorld& bullet, const game::ClimbingAbility& climbing, const Vec3& p,
                     const Vec3& forward, const Vec3& wallPoint) {
  const float c = climbing.m_CastCapsuleRadius;
  const float s = climbing.m_VerticalLinecastStartPoint;
  const float e = climbing.m_VerticalLinecastEndPoint;
  const auto ends = game::ledge::SweepEnds(p, forward, s, e, c);
  const Vec3 mid = (ends.a + ends.b) * 0.5f;
  const Vec3 to = mid + forward * (c + climbing.m_MaxDistanceToFindLedge);
  btCapsuleShape sweepShape(c, math::Distance(ends.a, ends.b));
  AllConvexHits sweep;
  bullet.convexSweepTest(&sweepShape, btTransform(btQuaternion::getIdentity(), btVector3(mid.x, mid.y, mid.z)),
                         btTransform(btQuaternion::getIdentity(), btVector3(to.x, to.y, to.z)), sweep);
  int found = sweep.hits;

  btSphereShape ladderShape(0.05f);
  btCollisionObject ladderProbe;
  ladderProbe.setCollisionShape(&ladderShape);
  ladderProbe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(wallPoint.x, wallPoint.y, wallPoint.z)));
  AnyContact ladder;
  bullet.contactTest(&ladderProbe, ladder);
  found += ladder.found ? 1 : 0;

  const Vec3 towards = game::ledge::HorizontalDirection(wallPoint - p);
  for (int i = 0; i < climbing.m_Iterations; ++i) {
    const Vec3 from = game::ledge::TopProbeOrigin(p, towards, s, climbing.m_MaxDistanceToFindLedge, climbing.m_Iterations, i);
    const Vec3 down = from - Vec3(0, s - e, 0);
    btCollisionWorld::AllHitsRayResultCallback ray(btVector3(from.x, from.y, from.z), btVector3(down.x, down.y, down.z));
    bullet.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    found += ray.m_collisionObjects.size();
  }
  return found;
}

void HangingStep(benchmark::State& state) {
  HangingCourse course;
  double ns = 0.0;
  int64_t steps = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    course.world.StepFrames(kBatch, kStep);
    ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    steps += kBatch;
  }
  if (!course.climbing->Active) state.SkipWithError("the character let go of the ledge");
  state.counters["step_ns"] = ns / static_cast<double>(steps);
  state.counters["frame_share"] = ns / static_cast<double>(steps) / kFrameNs;
}

void LedgeSearch(benchmark::State& state) {
  HangingCourse course;
  game::ClimbingAbility& climbing = *course.climbing;
  btDiscreteDynamicsWorld& bullet = course.world.Service<PhysicsWorld>().BulletWorld();
  const Transform& self = course.character->GetTransform();
  const Vec3 p = self.Position();
  const Vec3 forward = self.Forward();
  if (!climbing.HasFoundLedge(climbing.frontHit, true)) state.SkipWithError("no ledge in front");
  const Vec3 wallPoint = climbing.frontHit.point;
  double searchNs = 0.0;
  double rawNs = 0.0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(climbing.HasFoundLedge(climbing.frontHit, true));
    const auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(RawSearchQueries(bullet, climbing, p, forward, wallPoint));
    const auto t2 = Clock::now();
    searchNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    rawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    runs += kBatch;
  }
  state.counters["search_ns"] = searchNs / static_cast<double>(runs);
  state.counters["raw_ns"] = rawNs / static_cast<double>(runs);
  state.counters["ratio"] = rawNs > 0.0 ? searchNs / rawNs : 0.0;
}

BENCHMARK(HangingStep);
BENCHMARK(LedgeSearch);

}  // namespace
