// The queries a character issues every step, and one physics step, in a stage-sized world
// (a floor, 100 static boxes, a ramp, a capsule character). Each query is measured through
// PhysicsWorld and issued straight to the same Bullet world in the same run; the step is
// measured against a Bullet world with default settings holding the same bodies. Counters:
// ours_ns and raw_ns per call, ratio = ours / raw.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

// Builds a settled stage for each benchmark, takes the character's resting position as the
// starting point, and hands Compare two callables that do the same work by different routes.
// StageBoxes supplies the geometry to both Stage and DefaultBulletStage, so the two worlds cannot
// drift apart in layout. The query benchmarks run both callables against the single Bullet world
// inside Stage and leave its bodies where they are. PhysicsStep alone advances its worlds while
// being timed, one step in each per call. The settling steps run in the constructors, outside the
// timed loops.
constexpr int kPlayerLayer = 15;
// A mask over layers, with bit 15 clear and the others set. The raw queries need their own mask
// below, because Bullet compares groups, not layers.
constexpr int kGroundMask = ~(1 << kPlayerLayer);
constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.8f;
const Vec3 kPlayerStart(0.0f, 0.0f, 0.0f);  // in a clearing between four boxes

struct BoxPlacement {
  Vec3 position;
  Vec3 size;
  Quat rotation;
};

/// The stage: a floor, a ramp and a 10 x 10 grid of boxes of varied sizes.
std::vector<BoxPlacement> StageBoxes() {
  std::vector<BoxPlacement> boxes;
  // Half the thickness below zero puts the floor's top face at y = 0, the height the boxes and the
  // character stand on.
  boxes.push_back({{0, -0.5f, 0}, {40, 1, 40}, math::Identity()});
  boxes.push_back({{-8, 0.5f, -18}, {6, 0.3f, 3}, math::Euler(0, 0, 20)});
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      // The remainder runs from 0 to 10, so s lies between 1.0 and 2.0 and h between 0.5 and 2.0,
      // the same on each run. With centres 3 apart, neighbours keep a gap of at least 1. For i = j
      // = 5, 50 % 11 = 6 gives s = 1.6 and 70 % 11 = 4 gives h = 1.1, at x = z = 1.5.
      const float s = 1.0f + 0.1f * static_cast<float>((i * 7 + j * 3) % 11);
      const float h = 0.5f + 0.15f * static_cast<float>((i * 5 + j * 9) % 11);
      // Raising the centre by half the height rests the box on the floor.
      boxes.push_back({{i * 3.0f - 13.5f, h * 0.5f, j * 3.0f - 13.5f}, {s, h, s}, math::Identity()});
    }
  }
  return boxes;
}

// The world under test. The physics and body pointers borrow from the world member, so they are
// valid only as long as this Stage.
struct Stage {
  Stage() {
    for (const BoxPlacement& b : StageBoxes()) {
      GameObject& go = world.CreateObject("Box");
      go.GetTransform().SetPositionAndRotation(b.position, b.rotation);
      go.AddComponent<BoxCollider>().SetSize(b.size);
    }
    GameObject& player = world.CreateObject("Player");
    player.SetLayer(kPlayerLayer);
    player.GetTransform().SetPosition(kPlayerStart);
    auto& capsule = player.AddComponent<CapsuleCollider>();
    capsule.SetRadius(kRadius);
    capsule.SetHeight(kHeight);
    // Lifts the capsule by 0.9 so that the object's own position is at the feet; the query origins
    // below count on that.
    capsule.SetCenter({0, kHeight * 0.5f, 0});
    body = &player.AddComponent<Rigidbody>();
    body->SetFreezeRotation(true, true, true);
    world.StepFrames(30, 0.02f);  // settle on the floor
    physics = &world.Service<PhysicsWorld>();
    // Read after settling, so the queries start from where the character came to rest and not from
    // kPlayerStart.
    position = player.GetTransform().Position();
  }
  World world;
  PhysicsWorld* physics = nullptr;
  Rigidbody* body = nullptr;
  Vec3 position{0.0f};
};

btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }

// Raw Bullet filters by broadphase group: the wrapper puts static boxes in group 1 and the
// character (a dynamic body) in group 4, so "everything but the character" is mask ~4.
constexpr int kRawGroup = 4;
constexpr int kRawMaskNoPlayer = ~4;

// Collects the hits of a sweep instead of the nearest one. Entry i of fractions and entry i of
// objects describe the same hit.
struct RawAllConvex final : btCollisionWorld::ConvexResultCallback {
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    fractions.push_back(r.m_hitFraction);
    objects.push_back(r.m_hitCollisionObject);
    // Returning the fraction unchanged keeps the sweep at full length. Returning the hit's own
    // fraction would shorten it, and farther objects could then be dropped.
    return m_closestHitFraction;
  }
  btAlignedObjectArray<btScalar> fractions;
  btAlignedObjectArray<const btCollisionObject*> objects;
};

struct RawContactCount final : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Bullet can report points of shapes that are close but still apart, with a positive distance;
    // only touching or overlapping ones count.
    if (p.getDistance() <= 0.0f) ++count;
    return 0;
  }
  int count = 0;
};

/// Runs `ours` and `raw` in alternating batches and reports both per-call times and the ratio.
template <class Ours, class Raw>
void Compare(benchmark::State& state, Ours&& ours, Raw&& raw) {
  // Reading the clock once per 64 calls spreads its cost thinly over very short queries.
  // Alternating the batches lets a change in processor speed fall on both sides alike.
  constexpr int kBatch = 64;
  double oursNs = 0.0;
  double rawNs = 0.0;
  int64_t calls = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) ours();
    auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) raw();
    auto t2 = Clock::now();
    oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    rawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    // Both sides make the same number of calls, so one total divides both times.
    calls += kBatch;
  }
  state.counters["ours_ns"] = oursNs / static_cast<double>(calls);
  state.counters["raw_ns"] = rawNs / static_cast<double>(calls);
  state.counters["ratio"] = rawNs > 0.0 ? oursNs / rawNs : 0.0;
  state.SetLabel("goal: keep (queries were 1.11 to 1.19, the step 0.51)");
}

void GroundSphereCast(benchmark::State& state) {
  Stage stage;
  btDiscreteDynamicsWorld& bullet = stage.physics->BulletWorld();
  const Vec3 origin = stage.position + Vec3(0, 1, 0);
  // With the feet at y = 0 the sphere's centre starts at 1.0 and meets the floor at 0.3, after 0.7
  // of the 2.35 units, a fraction of about 0.30.
  const float length = 0.35f + 2.0f;
  btSphereShape sphere(kRadius);
  Compare(
      state,
      [&] {
        auto hit = stage.physics->SphereCast(origin, kRadius, Vec3(0, -1, 0), length, kGroundMask,
                                             QueryTriggerInteraction::Ignore);
        benchmark::DoNotOptimize(hit);
      },
      [&] {
        btCollisionWorld::ClosestConvexResultCallback cb(Bt(origin), Bt(origin - Vec3(0, length, 0)));
        cb.m_collisionFilterGroup = kRawGroup;
        cb.m_collisionFilterMask = kRawMaskNoPlayer;
        btTransform from(btQuaternion::getIdentity(), Bt(origin));
        btTransform to(btQuaternion::getIdentity(), Bt(origin - Vec3(0, length, 0)));
        bullet.convexSweepTest(&sphere, from, to, cb, 0.0f);
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
      });
}
BENCHMARK(GroundSphereCast);

void CapsuleSweepAllHits(benchmark::State& state) {
  Stage stage;
  btDiscreteDynamicsWorld& bullet = stage.physics->BulletWorld();
  // Starting the lower centre at two radii leaves the capsule's bottom 0.3 above the feet, so the
  // sweep passes over the floor. The upper centre at 1.5 puts the top at 1.8.
  const Vec3 p1 = stage.position + Vec3(0, 2 * kRadius, 0);
  const Vec3 p2 = stage.position + Vec3(0, kHeight - kRadius, 0);
  // That box is 1.6 wide, so its near corner is at (0.7, 0.7), about 0.99 away. Less the radius,
  // contact comes after about 0.69 of the 1.5 units.
  const Vec3 forward = glm::normalize(Vec3(1, 0, 1));  // towards the box at (1.5, 1.5)
  const float length = 1.5f;  // a running character: speed squared times the step, plus 0.25
  // Bullet's capsule height is the distance between the end centres, here 0.9, without the caps.
  btCapsuleShape capsule(kRadius, glm::length(p2 - p1));
  const Vec3 centre = (p1 + p2) * 0.5f;
  int hitsOurs = 0;
  Compare(
      state,
      [&] {
        auto hits = stage.physics->CapsuleCastAll(p1, p2, kRadius, forward, length, kGroundMask,
                                                  QueryTriggerInteraction::Ignore);
        hitsOurs = static_cast<int>(hits.size());
        benchmark::DoNotOptimize(hits);
      },
      [&] {
        RawAllConvex cb;
        cb.m_collisionFilterGroup = kRawGroup;
        cb.m_collisionFilterMask = kRawMaskNoPlayer;
        btTransform from(btQuaternion::getIdentity(), Bt(centre));
        btTransform to(btQuaternion::getIdentity(), Bt(centre + forward * length));
        bullet.convexSweepTest(&capsule, from, to, cb, 0.0f);
        benchmark::DoNotOptimize(cb.fractions);
      });
  state.counters["hits"] = hitsOurs;
}
BENCHMARK(CapsuleSweepAllHits);

void DownwardRayFan(benchmark::State& state) {
  Stage stage;
  btDiscreteDynamicsWorld& bullet = stage.physics->BulletWorld();
  std::vector<Vec3> origins;
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * math::kPi / 4.0f;
    // Eight points 45 degrees apart on a circle of radius 0.35, one unit above the feet. One timed
    // call casts all eight rays, so the reported times are per fan, not per ray.
    origins.push_back(stage.position + Vec3(std::cos(a) * 0.35f, 1.0f, std::sin(a) * 0.35f));
  }
  const float length = 2.35f;
  Compare(
      state,
      [&] {
        for (const Vec3& o : origins) {
          auto hit = stage.physics->Raycast(o, Vec3(0, -1, 0), length, kGroundMask, QueryTriggerInteraction::Ignore);
          benchmark::DoNotOptimize(hit);
        }
      },
      [&] {
        for (const Vec3& o : origins) {
          btCollisionWorld::ClosestRayResultCallback cb(Bt(o), Bt(o - Vec3(0, length, 0)));
          cb.m_collisionFilterGroup = kRawGroup;
          cb.m_collisionFilterMask = kRawMaskNoPlayer;
          bullet.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
          benchmark::DoNotOptimize(cb.m_hitPointWorld);
        }
      });
}
BENCHMARK(DownwardRayFan);

void SmallSphereOverlap(benchmark::State& state) {
  Stage stage;
  btDiscreteDynamicsWorld& bullet = stage.physics->BulletWorld();
  const Vec3 centre = stage.position + Vec3(0, 0.02f, 0);  // touching the floor under the feet
  btSphereShape sphere(0.05f);
  // The probe is never added to the world; contactTest accepts a loose object. It is set up once,
  // outside the timed part.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(centre)));
  Compare(
      state,
      [&] {
        auto found = stage.physics->OverlapSphere(centre, 0.05f, kGroundMask, QueryTriggerInteraction::Ignore);
        benchmark::DoNotOptimize(found);
      },
      [&] {
        RawContactCount cb;
        cb.m_collisionFilterGroup = kRawGroup;
        cb.m_collisionFilterMask = kRawMaskNoPlayer;
        bullet.contactTest(&probe, cb);
        benchmark::DoNotOptimize(cb.count);
      });
}
BENCHMARK(SmallSphereOverlap);

/// The same bodies in a Bullet world left at its defaults.
struct DefaultBulletStage {
  // Members are built in declaration order, so configuration has to stay ahead of dispatcher, and
  // the four parts ahead of world.
  DefaultBulletStage() : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
    for (const BoxPlacement& b : StageBoxes()) {
      // Bullet's box takes half extents, hence the halved size.
      shapes.push_back(std::make_unique<btBoxShape>(Bt(b.size * 0.5f)));
      // Zero mass makes the body static.
      btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shapes.back().get());
      bodies.push_back(std::make_unique<btRigidBody>(info));
      // Placed before being added, so the broadphase receives its bounds at the final position.
      bodies.back()->setWorldTransform(btTransform(btQuaternion(b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w),
                                                   Bt(b.position)));
      world.addRigidBody(bodies.back().get());
    }
    // A straight part of 1.2 plus two caps of 0.3 gives the full height of 1.8.
    shapes.push_back(std::make_unique<btCapsuleShape>(kRadius, kHeight - 2 * kRadius));
    btVector3 inertia;
    shapes.back()->calculateLocalInertia(1.0f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shapes.back().get(), inertia);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody& player = *bodies.back();
    // A Bullet capsule has its origin at its centre, so the body sits 0.9 above the feet position
    // that Stage uses.
    player.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(kPlayerStart + Vec3(0, kHeight * 0.5f, 0))));
    // Matches the frozen rotation of the character in Stage.
    player.setAngularFactor(0.0f);
    player.setActivationState(DISABLE_DEACTIVATION);  // a character never sleeps
    world.addRigidBody(&player);
    // Each call makes exactly one step of 0.02, and 30 of them match the settling in Stage.
    for (int i = 0; i < 30; ++i) world.stepSimulation(0.02f, 1, 0.02f);
  }
  ~DefaultBulletStage() {
    // The bodies are destroyed before the world, which would otherwise still hold pointers to them
    // in its own destructor.
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

void PhysicsStep(benchmark::State& state) {
  Stage stage;
  DefaultBulletStage raw;
  Compare(
      state, [&] { stage.world.Step(0.02f); }, [&] { raw.world.stepSimulation(0.02f, 1, 0.02f); });
  state.counters["steps"] = static_cast<double>(stage.physics->StepCount());
}
BENCHMARK(PhysicsStep);

}  // namespace
