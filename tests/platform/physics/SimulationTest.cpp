// Rigid bodies under the fixed step: materials, kinematic carrying, forces, write-back and
// determinism.

#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Steps small scenes of rigid bodies and compares where they end up, or how fast they move, with
// values from simple mechanics. Most tests let a body settle, note its position, apply one change
// and step again, so the order of those stages matters. Tests that loop over cases either replace
// m_world for each case or destroy their body at the end of it, so no case meets another's
// objects. The expected numbers rest on a fixed step of 0.02 s, which makes 50 steps one second.
// RunScene stands apart from the fixture and builds its own world, so that two runs can be
// compared.
class Simulation : public PhysicsFixture {};

std::shared_ptr<const PhysicsMaterial> Material(float friction, PhysicsCombine combine) {
  auto m = std::make_shared<PhysicsMaterial>();
  // Equal values make the outcome independent of whether the contact is resting or sliding.
  m->staticFriction = m->dynamicFriction = friction;
  m->frictionCombine = combine;
  return m;
}

struct RampCase {
  const char* name;
  // Null leaves the capsule on the default material.
  std::shared_ptr<const PhysicsMaterial> material;
  bool slides;
};

// A 25 degree ramp needs a friction above tan(25) = 0.47 to hold a body.
TEST_F(Simulation, CapsuleOnRampSlidesOrRestsByFriction) {
  const RampCase cases[] = {
      {"Ice", Material(0.0f, PhysicsCombine::Minimum), true},
      {"DefaultAverage", nullptr, false},  // 0.6 with the ramp's 0.6
      {"SoapAveragedWithRamp", Material(0.2f, PhysicsCombine::Average), true},  // (0.2 + 0.6) / 2 = 0.4
      {"GripWins", Material(1.0f, PhysicsCombine::Maximum), false},
  };
  for (const RampCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case. References into the old one are dead from here on, which is why
    // ramp and capsule are created inside the loop.
    m_world = std::make_unique<World>();
    BoxCollider& ramp = Box("Ramp", {0, 0, 0}, {30, 1, 6});
    ramp.GetTransform().SetRotation(math::Euler(0, 0, 25));  // rises towards +x
    CapsuleCollider& capsule = Capsule("Body", {0, 1.6f, 0}, 0.3f, 1.8f);
    // Raises the shape by half its height of 1.8, so the object's position is the capsule's lower
    // end.
    capsule.SetCenter({0, 0.9f, 0});
    capsule.SetMaterial(c.material);
    auto& body = capsule.GetGameObject().AddComponent<Rigidbody>();
    // Keeps the capsule upright. If it could tip or roll it would travel down the ramp even where
    // friction holds.
    body.SetFreezeRotation(true, true, true);
    Steps(40);  // land and settle
    const Vec3 settled = Pos(capsule);
    Steps(50);
    const Vec3 moved = Pos(capsule) - settled;
    if (c.slides) {
      // On a 25 degree slope, 0.5 along x goes with 0.5 * 0.47 = 0.23 down, hence the limit of 0.2
      // for y.
      EXPECT_LT(moved.x, -0.5f) << "slides down towards -x";
      EXPECT_LT(moved.y, -0.2f);
    } else {
      EXPECT_LT(glm::length(moved), 0.02f);
    }
    EXPECT_EQ(capsule.GetTransform().Rotation(), math::Identity()) << "frozen rotation";
  }
}

// Pushes its body along +x with a constant force every physics step.
class Pusher : public Behaviour {
 public:
  explicit Pusher(float newtons) : m_newtons(newtons) {}
  // The force has to be added again in each step, as an added force acts for one step only.
  void FixedUpdate() override { GetGameObject().GetComponent<Rigidbody>()->AddForce(Vec3(m_newtons, 0, 0)); }

 private:
  float m_newtons;
};

// A 1 kg crate resting on the floor and pushed sideways: static friction holds it against a
// push that sliding friction would not, and a material changed while it rests reaches the
// contact it already has.
TEST_F(Simulation, RestingContactsUseStaticFrictionAndFollowMaterialChanges) {
  struct Case {
    const char* name;
    std::shared_ptr<const PhysicsMaterial> before;
    std::shared_ptr<const PhysicsMaterial> after;  // set once it rests
    float push;
    bool slides;
  };
  auto grippy = std::make_shared<PhysicsMaterial>();
  grippy->staticFriction = 1.0f;
  grippy->dynamicFriction = 0.1f;
  grippy->frictionCombine = PhysicsCombine::Minimum;  // with the floor's 0.6: 0.6 resting, 0.1 sliding
  // The first row tells the two frictions apart: a solver that used the sliding value of 0.1 would
  // let 4 N move the crate.
  const Case cases[] = {
      {"StaticHoldsWhatSlidingWouldNot", grippy, grippy, 4.0f, false},  // 4 N < 5.9 N, > 0.98 N
      {"DefaultHolds", nullptr, nullptr, 0.5f, false},                   // 0.5 N < 0.6 * 9.81 N
      {"TurnedToIceSlides", nullptr, Material(0.0f, PhysicsCombine::Minimum), 0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_world = std::make_unique<World>();
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    BoxCollider& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    crate.SetMaterial(c.before);
    crate.GetGameObject().AddComponent<Rigidbody>().SetFreezeRotation(true, true, true);
    Steps(20);
    // Set after the crate has come to rest, so the contact with the floor already exists and must
    // pick up the new friction. In the first two rows the material does not change.
    crate.SetMaterial(c.after);
    const Vec3 start = Pos(crate);
    crate.GetGameObject().AddComponent<Pusher>(c.push);
    Steps(50);
    const float moved = Pos(crate).x - start.x;
    if (c.slides) {
      // Without friction, 0.5 N on 1 kg gives 0.5 m/s2, about 0.25 units in the 50 steps.
      EXPECT_GT(moved, 0.2f);
    } else {
      EXPECT_LT(moved, 0.02f);
    }
  }
}

// Moves its kinematic body along +x at 1 unit/s through MovePosition.
class Conveyor : public Behaviour {
 public:
  void FixedUpdate() override {
    auto* body = GetGameObject().GetComponent<Rigidbody>();
    // The target is worked out from the body's present position, so each step adds 0.02 units and
    // 100 steps add 2.
    body->MovePosition(body->Position() + Vec3(1, 0, 0) * GetWorld().GetTime().FixedDeltaTime());
  }
};

TEST_F(Simulation, KinematicPlatformCarriesRestingBox) {
  BoxCollider& platform = Box("Platform", {0, 0, 0}, {4, 0.5f, 4});
  platform.GetGameObject().AddComponent<Rigidbody>().SetKinematic(true);
  // The platform's top is at y = 0.25 and the crate's underside at 0.26, so it drops 0.01 and
  // settles before the platform moves.
  BoxCollider& crate = Box("Crate", {0, 0.76f, 0}, {1, 1, 1});
  crate.GetGameObject().AddComponent<Rigidbody>();
  Steps(10);  // settle before moving
  const Vec3 start = Pos(crate);
  platform.GetGameObject().AddComponent<Conveyor>();
  Steps(100);
  EXPECT_NEAR(Pos(platform).x, 2.0f, 1e-3f);
  // The tolerance leaves room for the crate to slip a little while friction brings it up to speed.
  EXPECT_NEAR(Pos(crate).x - start.x, 2.0f, 0.1f) << "friction carried it";
  EXPECT_NEAR(Pos(crate).y, start.y, 0.02f) << "still resting on top";
  EXPECT_NEAR(crate.GetGameObject().GetComponent<Rigidbody>()->Velocity().x, 1.0f, 0.1f);
}

TEST_F(Simulation, TeleportingKinematicPlatformDoesNotCarry) {
  BoxCollider& platform = Box("Platform", {0, 0, 0}, {4, 0.5f, 4});
  platform.GetGameObject().AddComponent<Rigidbody>().SetKinematic(true);
  BoxCollider& crate = Box("Crate", {0, 0.76f, 0}, {1, 1, 1});
  crate.GetGameObject().AddComponent<Rigidbody>();
  Steps(10);
  const Vec3 start = Pos(crate);
  for (int i = 0; i < 50; ++i) {
    // The same 0.02 per step as Conveyor, but written to the transform. That is a jump without
    // velocity, so friction has nothing to pass on. The platform ends up spanning x = -1 to 3 and
    // is still under the crate.
    platform.GetTransform().Translate({0.02f, 0, 0});
    Steps(1);
  }
  EXPECT_NEAR(Pos(platform).x, 1.0f, 1e-4f);
  EXPECT_LT(std::abs(Pos(crate).x - start.x), 0.1f);
}

TEST_F(Simulation, BouncinessAndItsCombineRule) {
  struct BounceCase {
    const char* name;
    float bounciness;
    PhysicsCombine rule;
    bool bounces;
  };
  const BounceCase cases[] = {
      {"Dead", 0.0f, PhysicsCombine::Average, false},
      {"AveragedWithDeadFloor", 0.9f, PhysicsCombine::Average, false},  // 0.45: a low hop
      {"MaximumWins", 0.9f, PhysicsCombine::Maximum, true},
  };
  for (const BounceCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_world = std::make_unique<World>();
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    SphereCollider& ball = Sphere("Ball", {0, 3.5f, 0}, 0.5f);  // falls 3 units
    auto material = std::make_shared<PhysicsMaterial>();
    material->bounciness = c.bounciness;
    material->bounceCombine = c.rule;
    ball.SetMaterial(material);
    ball.GetGameObject().AddComponent<Rigidbody>();
    Steps(45);  // lands after about 0.8 s
    // Measured only after the landing; otherwise the starting height of 3.5 would count as the
    // peak.
    float peak = 0.0f;
    for (int i = 0; i < 60; ++i) {
      Steps(1);
      peak = std::max(peak, Pos(ball).y);
    }
    if (c.bounces) {
      // The centre should rise to about 0.5 + 0.81 * 3 = 2.9. With the averaged 0.45 it is 0.5 +
      // 0.2 * 3 = 1.1, below the other limit of 1.6.
      EXPECT_GT(peak, 2.5f);  // 0.9 of the speed: about 0.81 of the height
    } else {
      EXPECT_LT(peak, 1.6f);
    }
  }
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  float expectedSpeed;  // after one step, mass 2, push 2 along x
};

TEST_F(Simulation, ForceModes) {
  physics().SetGravity(Vec3(0));
  // Force and Impulse are divided by the mass of 2, the other two are not; Force and Acceleration
  // are also multiplied by the step of 0.02. That gives 0.02, 0.04, 1 and 2.
  const ForceCase cases[] = {
      {"Force", ForceMode::Force, 2.0f / 2.0f * 0.02f},
      {"Acceleration", ForceMode::Acceleration, 2.0f * 0.02f},
      {"Impulse", ForceMode::Impulse, 2.0f / 2.0f},
      {"VelocityChange", ForceMode::VelocityChange, 2.0f},
  };
  for (const ForceCase& c : cases) {
    SCOPED_TRACE(c.name);
    SphereCollider& ball = Sphere(c.name, {0, 10, 0}, 0.5f);
    auto& body = ball.GetGameObject().AddComponent<Rigidbody>();
    body.SetMass(2.0f);
    body.SetAngularDrag(0.0f);
    body.AddForce({2, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(body.Velocity().x, c.expectedSpeed, 1e-5f);
    Steps(1);
    EXPECT_NEAR(body.Velocity().x, c.expectedSpeed, 1e-5f) << "forces last one step only";
    // The next ball starts at the same place, so this one must be gone before it is created.
    world().DestroyImmediate(ball.GetGameObject());
  }
}

TEST_F(Simulation, GravitySettingAndSwitch) {
  SphereCollider& a = Sphere("A", {0, 100, 0}, 0.5f);
  SphereCollider& b = Sphere("B", {5, 100, 0}, 0.5f);
  a.GetGameObject().AddComponent<Rigidbody>();
  b.GetGameObject().AddComponent<Rigidbody>().SetUseGravity(false);
  physics().SetGravity({0, -19.6f, 0});
  Steps(50);
  // Semi-implicit Euler: v grows by g dt each step before moving, so after n steps the drop is
  // g dt^2 n (n + 1) / 2.
  EXPECT_NEAR(Pos(a).y, 100.0f - 19.6f * 0.0004f * 50 * 51 / 2, 1e-3f);
  EXPECT_NEAR(a.GetGameObject().GetComponent<Rigidbody>()->Velocity().y, -19.6f, 1e-3f);
  // Compared exactly: without gravity the ball must not drift at all.
  EXPECT_EQ(Pos(b).y, 100.0f);
}

TEST_F(Simulation, KinematicKeepsItsVelocityForReadingAndHandsItBack) {
  physics().SetGravity(Vec3(0));
  SphereCollider& ball = Sphere("Ball", {0, 0, 0}, 0.5f);
  auto& body = ball.GetGameObject().AddComponent<Rigidbody>();
  body.SetVelocity({1, 0, 0});
  Steps(10);
  body.SetKinematic(true);
  // Taken after the switch to kinematic. The velocity still reads 1 while the position must stay
  // exactly here.
  const Vec3 held = Pos(ball);
  Steps(10);
  EXPECT_EQ(Pos(ball), held);
  EXPECT_EQ(body.Velocity(), Vec3(1, 0, 0));
  body.SetKinematic(false);
  Steps(10);
  // Ten steps at the old speed of 1 give 0.2, with no new SetVelocity call.
  EXPECT_NEAR(Pos(ball).x - held.x, 0.2f, 1e-4f);
}

TEST_F(Simulation, TeleportMovesBodyAndKeepsVelocity) {
  physics().SetGravity(Vec3(0));
  SphereCollider& ball = Sphere("Ball", {0, 0, 0}, 0.5f);
  auto& body = ball.GetGameObject().AddComponent<Rigidbody>();
  body.SetVelocity({0, 0, 2});
  Steps(5);
  // Also sets z back to 0, so the final 0.2 comes from the five steps after the jump: 2 * 5 *
  // 0.02.
  ball.GetTransform().SetPosition({10, 0, 0});
  EXPECT_EQ(body.Position(), Vec3(10, 0, 0)) << "the physics pose follows before the next query";
  Steps(5);
  EXPECT_NEAR(Pos(ball).x, 10.0f, 1e-5f);
  EXPECT_NEAR(Pos(ball).z, 0.2f, 1e-4f);
}

TEST_F(Simulation, ChildCollidersFormOneBodyAroundTheirCentreOfMass) {
  physics().SetGravity(Vec3(0));
  GameObject& root = Object("Dumbbell", {0, 0, 0});
  Box("Left", {-1, 0, 0}, {1, 1, 1}, 0, &root);
  Box("Right", {3, 0, 0}, {1, 1, 1}, 0, &root);
  auto& body = root.AddComponent<Rigidbody>();
  // The boxes are the same size and count equally, so the centre is at (-1 + 3) / 2 = 1, not at
  // the object's origin.
  EXPECT_NEAR(body.WorldCenterOfMass().x, 1.0f, 1e-5f);
  body.SetAngularVelocity({0, 1, 0});
  Steps(50);
  // Spinning about the centre of mass keeps it in place and swings the object's origin round it.
  EXPECT_NEAR(body.WorldCenterOfMass().x, 1.0f, 1e-4f);
  EXPECT_NEAR(glm::length(root.GetTransform().Position() - Vec3(1, 0, 0)), 1.0f, 1e-3f);
  // The radius check above would also pass for a body that never turned; this one shows that the
  // origin has left its starting place.
  EXPECT_GT(glm::length(root.GetTransform().Position()), 0.1f);
}

// The same scene twice gives the same poses, bit for bit.
std::vector<float> RunScene() {
  // Local, so that nothing carries over from one run to the next. The body pointers are valid only
  // while it lives, so the poses are copied out before returning.
  World world;
  auto make = [&](const char* name, const Vec3& p, const Quat& q) -> GameObject& {
    GameObject& go = world.CreateObject(name);
    go.GetTransform().SetPositionAndRotation(p, q);
    return go;
  };
  make("Floor", {0, -0.5f, 0}, math::Identity()).AddComponent<BoxCollider>().SetSize({20, 1, 20});
  make("Ramp", {3, 1, 0}, math::Euler(0, 0, 20)).AddComponent<BoxCollider>().SetSize({4, 0.2f, 3});
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 6; ++i) {
    // The first crate is the highest, at 3.0 + 1.1 * 5 = 8.5, and the last is at 3.0. The small
    // offsets and tilts differ from crate to crate, so the pile tumbles unevenly.
    GameObject& go = make("Crate", {2.5f + 0.1f * i, 3.0f + 1.1f * (5 - i), 0.05f * i}, math::Euler(5.0f * i, 10.0f * i, 0));
    go.AddComponent<BoxCollider>();
    bodies.push_back(&go.AddComponent<Rigidbody>());
  }
  GameObject& ball = make("Ball", {-2, 4, 0}, math::Identity());
  ball.AddComponent<SphereCollider>();
  bodies.push_back(&ball.AddComponent<Rigidbody>());
  bodies.back()->SetVelocity({3, 0, 0});
  world.StepFrames(200, 0.02f);
  std::vector<float> state;
  for (Rigidbody* b : bodies) {
    const Vec3 p = b->GetTransform().Position();
    const Quat q = b->GetTransform().Rotation();
    // Seven floats for each body, in creation order: the position, then the rotation with w first.
    state.insert(state.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  return state;
}

TEST_F(Simulation, SameSceneSamePosesBitForBit) {
  const std::vector<float> first = RunScene();
  const std::vector<float> second = RunScene();
  ASSERT_EQ(first.size(), second.size());
  // Compares bytes, which is stricter than comparing floats: 0.0 and -0.0 would count as
  // different.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  // Index 1 is the y of the first crate, which starts at 8.5. Without this, two runs in which
  // nothing moved would pass as well.
  EXPECT_LT(first[1], 1.0f) << "the top crate fell";
}

}  // namespace
}  // namespace physics_test
