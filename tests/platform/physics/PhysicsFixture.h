#pragma once
// A World with helpers to build small physics scenes and step them one physics step at a time.

#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/testkit/WorldFixture.h"

namespace physics_test {

using namespace platform;

class PhysicsFixture : public testkit::WorldFixture {
 protected:
  PhysicsWorld& physics() { return world().Service<PhysicsWorld>(); }
  /// Exactly one physics step per call (the fixed step is 0.02 s). Every step checks that the
  /// step's list of what may be awake missed nothing a walk over all objects finds awake,
  /// moving or pushed, and that the contact records kept for untouched manifolds are what
  /// reading them afresh gives.
  void Steps(int n) {
    auto& dynamics = static_cast<detail::DynamicsWorld&>(physics().BulletWorld());
    dynamics.SetChecking(true);
    world().StepFrames(n, 0.02f);
    EXPECT_EQ(dynamics.Missed(), 0u) << "the step left out objects that were awake, or kept stale contact records";
  }

  GameObject& Object(const std::string& name, const Vec3& position, GameObject* parent = nullptr) {
    GameObject& go = world().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    go.GetTransform().SetPosition(position);
    return go;
  }
  BoxCollider& Box(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0,
                   GameObject* parent = nullptr) {
    GameObject& go = Object(name, position, parent);
    go.SetLayer(layer);
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(size);
    return box;
  }
  SphereCollider& Sphere(const std::string& name, const Vec3& position, float radius) {
    auto& s = Object(name, position).AddComponent<SphereCollider>();
    s.SetRadius(radius);
    return s;
  }
  CapsuleCollider& Capsule(const std::string& name, const Vec3& position, float radius, float height) {
    auto& c = Object(name, position).AddComponent<CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(height);
    return c;
  }
  static Vec3 Pos(const Component& c) { return c.GetTransform().Position(); }
};

}  // namespace physics_test
