// One physics step of the character on its test course (idle, walking, crawling under the low
// ceiling), against one step of Bullet's own kinematic character controller walking through
// the same course. Ours is a whole frame of the World with one physics step in it: the
// character's step and its abilities' checks, its physics-mode Animator and root motion, the
// rest of the course's behaviours and the simulation. The baseline is what a Bullet user would
// write for the same course: a world with the same broadphase settings as ours (bounds of
// sleeping things left alone), the course's static boxes, its two moving platforms as kinematic
// bodies moved the same way each step, its damage volume as a ghost object whose overlaps are
// read each step, and a kinematic character controller of the same capsule, stepped once.
// Counters: ours_ns and raw_ns per step, ratio = ours / raw; the label gives the goal.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "character/CharacterInputManager.h"
#include "character/CrawlAbility.h"
#include "character/PingPongMover.h"
#include "character/ThirdPersonSystem.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;
constexpr int kBatch = 20;

/// A Bullet world with the course's static boxes and a kinematic character controller.
struct RawCourse {
  explicit RawCourse(World& course)
      : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
    world.setGravity(btVector3(0, -19.6f, 0));
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    for (BoxCollider* box : course.FindObjectsOfType<BoxCollider>()) {
      const Transform& t = box->GetTransform();
      const Vec3 half = box->Size() * t.LossyScale() * 0.5f;
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
      const Quat q = t.Rotation();
      const Vec3 c = box->WorldCenter();
      const btTransform pose(btQuaternion(q.x, q.y, q.z, q.w), btVector3(c.x, c.y, c.z));
      if (box->IsTrigger()) {
        volume.setCollisionShape(shapes.back().get());
        volume.setWorldTransform(pose);
        volume.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(&volume, btBroadphaseProxy::SensorTrigger,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        continue;
      }
      if (Rigidbody* body = box->AttachedRigidbody()) {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shapes.back().get());
        auto platform = std::make_unique<btRigidBody>(info);
        platform->setCollisionFlags(platform->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        platform->setActivationState(DISABLE_DEACTIVATION);
        platform->setWorldTransform(pose);
        world.addRigidBody(platform.get());
        auto* mover = body->GetGameObject().GetComponent<game::PingPongMover>();
        platforms.push_back({platform.get(), pose, mover ? mover->m_Offset : Vec3(0.0f),
                             mover ? mover->m_Period : 0.0f, mover ? 0.0f : 30.0f});
        objects.push_back(std::move(platform));
        continue;
      }
      auto object = std::make_unique<btCollisionObject>();
      object->setWorldTransform(pose);
      object->setCollisionShape(shapes.back().get());
      world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      objects.push_back(std::move(object));
    }
    ghost.setCollisionShape(&capsule);
    ghost.setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    world.addCollisionObject(&ghost, btBroadphaseProxy::CharacterFilter,
                             btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
    controller = std::make_unique<btKinematicCharacterController>(&ghost, &capsule, 0.35f, btVector3(0, 1, 0));
    controller->setGravity(btVector3(0, -19.6f, 0));
    world.addAction(controller.get());
    Reset();
  }
  ~RawCourse() {
    world.removeAction(controller.get());
    world.removeCollisionObject(&ghost);
    if (volume.getBroadphaseHandle()) world.removeCollisionObject(&volume);
    for (auto& object : objects) world.removeCollisionObject(object.get());
  }
  void Reset() { controller->warp(btVector3(0, 0.9f, 0)); }
  void Step() {
    // The platforms as the course moves them: one back and forth, one turning.
    elapsed += kStep;
    for (Platform& p : platforms) {
      btTransform pose = p.start;
      if (p.period > 0.0f) {
        const float share = 0.5f - 0.5f * std::cos(2.0f * 3.14159265f * elapsed / p.period);
        pose.setOrigin(pose.getOrigin() + btVector3(p.offset.x, p.offset.y, p.offset.z) * share);
      } else {
        pose.setRotation(btQuaternion(btVector3(0, 1, 0), p.degreesPerSecond * elapsed * 3.14159265f / 180.0f) *
                         pose.getRotation());
      }
      p.body->setWorldTransform(pose);
    }
    controller->setWalkDirection(btVector3(0, 0, 4.0f * kStep));  // the walk's 4 units/s
    world.stepSimulation(kStep, 0, kStep);
    // What is in the damage volume.
    overlapping += volume.getNumOverlappingObjects();
  }

  struct Platform {
    btRigidBody* body;
    btTransform start;
    Vec3 offset;
    float period;
    float degreesPerSecond;
  };

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  btGhostPairCallback ghostPairs;
  btCapsuleShape capsule{0.3f, 1.2f};
  btPairCachingGhostObject ghost;
  btGhostObject volume;
  std::vector<Platform> platforms;
  float elapsed = 0.0f;
  int64_t overlapping = 0;
  std::unique_ptr<btKinematicCharacterController> controller;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
};

enum class Motion { Idle, Walking, Crawling };

struct Course {
  Course() {
    auto prepared = app::PrepareWorld(world, HAKONIWA_CONTENT_DIR);
    if (!prepared) throw std::runtime_error(prepared.Message());
    auto loaded = world.LoadSceneNow("Playground");
    if (!loaded) throw std::runtime_error(loaded.Message());
    character = world.FindWithTag("Player");
    input = character->GetComponent<game::CharacterInputManager>();
    world.StepFrames(10, kStep);
  }
  Vec3 Start(Motion motion) const {
    if (motion != Motion::Crawling) return {0, 0, 0};
    return world.Find("Markers/CeilingStart")->GetTransform().Position();
  }
  void Place(Motion motion) {
    character->GetTransform().SetPosition(Start(motion));
    character->GetComponent<Rigidbody>()->SetVelocity(Vec3(0.0f));
  }
  void Step(Motion motion) {
    input->AutoMove(motion == Motion::Idle ? Vec2(0, 0) : Vec2(0, 1));
    world.Step(kStep);
  }

  World world;
  GameObject* character = nullptr;
  game::CharacterInputManager* input = nullptr;
};

void CharacterStep(benchmark::State& state, Motion motion) {
  Course course;
  RawCourse raw(course.world);
  course.Place(motion);
  if (motion == Motion::Crawling) {
    // Walk into the low ceiling until the crawl loop plays.
    auto* crawl = course.character->GetComponent<game::CrawlAbility>();
    for (int i = 0; i < 400 && crawl->CurrentStatePlaying() != "Crawl"; ++i) course.Step(motion);
    if (crawl->CurrentStatePlaying() != "Crawl") state.SkipWithError("the character did not crawl");
  }
  const Vec3 crawlFrom = course.character->GetTransform().Position();
  double oursNs = 0.0;
  double rawNs = 0.0;
  int64_t steps = 0;
  int sinceReset = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) course.Step(motion);
    const auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) raw.Step();
    const auto t2 = Clock::now();
    oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    rawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    steps += kBatch;
    // Stay on the course: back to the start every few seconds (untimed).
    if ((sinceReset += kBatch) >= 100) {
      sinceReset = 0;
      raw.Reset();
      if (motion == Motion::Walking) course.Place(motion);
      if (motion == Motion::Crawling) course.character->GetTransform().SetPosition(crawlFrom);
    }
  }
  state.counters["ours_ns"] = oursNs / static_cast<double>(steps);
  state.counters["raw_ns"] = rawNs / static_cast<double>(steps);
  state.counters["ratio"] = rawNs > 0.0 ? oursNs / rawNs : 0.0;
  state.counters["platforms"] = static_cast<double>(raw.platforms.size());
  benchmark::DoNotOptimize(raw.overlapping);
  state.SetLabel("goal: ratio <= 1.0");
}

void Idle(benchmark::State& state) { CharacterStep(state, Motion::Idle); }
void Walking(benchmark::State& state) { CharacterStep(state, Motion::Walking); }
void Crawling(benchmark::State& state) { CharacterStep(state, Motion::Crawling); }
BENCHMARK(Idle);
BENCHMARK(Walking);
BENCHMARK(Crawling);

}  // namespace
