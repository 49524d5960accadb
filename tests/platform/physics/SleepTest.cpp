// Bodies at rest sleep, and wake for everything that should move them; triggers keep seeing
// sleeping bodies come and go.

#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/TriggerListener.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class Sleeping : public PhysicsFixture {
 protected:
  void SetUp() override {
    floor = &Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    crate = Body("Crate", {0, 0.5f, 0});
  }
  Rigidbody* Body(const char* name, const Vec3& at) {
    BoxCollider& box = Box(name, at, {1, 1, 1});
    return &box.GetGameObject().AddComponent<Rigidbody>();
  }
  /// Steps until `body` sleeps; false when it does not within five seconds.
  bool SleepsSoon(const Rigidbody& body) {
    for (int i = 0; i < 250 && !body.IsSleeping(); ++i) Steps(1);
    return body.IsSleeping();
  }

  BoxCollider* floor = nullptr;
  Rigidbody* crate = nullptr;
};

TEST_F(Sleeping, ABodyAtRestSleepsWhereItLies) {
  EXPECT_FALSE(crate->IsSleeping());
  ASSERT_TRUE(SleepsSoon(*crate));
  const Vec3 rest = Pos(*crate);
  EXPECT_NEAR(rest.y, 0.5f, 0.02f);
  Steps(50);
  EXPECT_TRUE(crate->IsSleeping());
  EXPECT_EQ(Pos(*crate), rest);
  EXPECT_EQ(crate->Velocity(), Vec3(0.0f));
  // Restating the velocity it has does not wake it.
  crate->SetVelocity(Vec3(0.0f));
  Steps(1);
  EXPECT_TRUE(crate->IsSleeping());
}

struct WakeCase {
  const char* name;
  /// Builds what the case needs before the crate falls asleep.
  std::function<void(Sleeping&, PhysicsWorld&)> setUp;
  /// Done once the crate sleeps.
  std::function<void(Rigidbody& crate, BoxCollider& floor, PhysicsWorld&)> act;
};

class WakeTest : public Sleeping, public ::testing::WithParamInterface<WakeCase> {
 public:
  using Sleeping::Body;
  using Sleeping::Box;
  using Sleeping::Object;
};

const WakeCase kCases[] = {
    {"GivenVelocity", nullptr, [](Rigidbody& c, BoxCollider&, PhysicsWorld&) { c.SetVelocity({0, 0, 2}); }},
    {"GivenSpin", nullptr, [](Rigidbody& c, BoxCollider&, PhysicsWorld&) { c.SetAngularVelocity({0, 3, 0}); }},
    {"Pushed", nullptr, [](Rigidbody& c, BoxCollider&, PhysicsWorld&) { c.AddForce({0, 0, 400}); }},
    {"Twisted", nullptr, [](Rigidbody& c, BoxCollider&, PhysicsWorld&) { c.AddTorque({0, 400, 0}); }},
    {"Teleported", nullptr,
     [](Rigidbody& c, BoxCollider&, PhysicsWorld&) { c.GetTransform().SetPosition({0, 3, 0}); }},
    {"GivenAMoveTarget", nullptr, [](Rigidbody& c, BoxCollider&, PhysicsWorld&) { c.MovePosition({0, 2, 0}); }},
    {"HitByABody",
     [](Sleeping& s, PhysicsWorld&) { static_cast<WakeTest&>(s).Body("Ball", {-3, 0.5f, 0.2f}); },
     [](Rigidbody& c, BoxCollider&, PhysicsWorld&) {
       c.GetWorld().Find("Ball")->GetComponent<Rigidbody>()->SetVelocity({8, 0, 0});
     }},
    {"PushedByAMovingKinematicBody",
     [](Sleeping& s, PhysicsWorld&) {
       static_cast<WakeTest&>(s).Body("Pusher", {-3, 0.6f, 0})->SetKinematic(true);
     },
     [](Rigidbody& c, BoxCollider&, PhysicsWorld&) {
       c.GetWorld().Find("Pusher")->GetComponent<Rigidbody>()->MovePosition({-0.5f, 0.6f, 0});
     }},
    {"ShovedByAGrowingKinematicBody",
     [](Sleeping& s, PhysicsWorld&) {
       BoxCollider& grower = static_cast<WakeTest&>(s).Box("Grower", {-1.6f, 0.5f, 0}, {1, 1, 1});
       grower.GetGameObject().AddComponent<Rigidbody>().SetKinematic(true);
     },
     [](Rigidbody& c, BoxCollider&, PhysicsWorld&) {
       c.GetWorld().Find("Grower")->GetTransform().SetLocalScale(Vec3(2.6f));
     }},
    {"FloorRemoved", nullptr, [](Rigidbody&, BoxCollider& f, PhysicsWorld&) { f.SetEnabled(false); }},
    {"FloorMoved", nullptr,
     [](Rigidbody&, BoxCollider& f, PhysicsWorld&) { f.GetTransform().SetPosition({0, -3, 0}); }},
    {"GravityTurned", nullptr, [](Rigidbody&, BoxCollider&, PhysicsWorld& p) { p.SetGravity({9.81f, 0, 0}); }},
    {"SupportTeleportedAway",
     [](Sleeping& s, PhysicsWorld&) { static_cast<WakeTest&>(s).Body("OnTop", {0, 1.5f, 0}); },
     [](Rigidbody& c, BoxCollider&, PhysicsWorld&) {
       // The crate is carried away; what it held up must fall.
       c.GetTransform().SetPosition({8, 0.5f, 0});
     }},
    {"WideLoadOnSupportTeleportedAway",
     [](Sleeping& s, PhysicsWorld&) {
       // Wider than the crate and than the sleepers' cells: listed apart from the narrow ones.
       BoxCollider& plank = static_cast<WakeTest&>(s).Box("OnTop", {0, 1.1f, 0}, {7, 0.2f, 7});
       plank.GetGameObject().AddComponent<Rigidbody>();
     },
     [](Rigidbody& c, BoxCollider&, PhysicsWorld&) { c.GetTransform().SetPosition({12, 0.5f, 0}); }},
};

TEST_P(WakeTest, WakesAndMoves) {
  const WakeCase& c = GetParam();
  if (c.setUp) c.setUp(*this, physics());
  ASSERT_TRUE(SleepsSoon(*crate));
  // The body that must move: the crate, or what rested on it.
  GameObject* onTop = world().Find("OnTop");
  Rigidbody& watched = onTop ? *onTop->GetComponent<Rigidbody>() : *crate;
  ASSERT_TRUE(watched.IsSleeping());
  c.act(*crate, *floor, physics());
  const Vec3 before = Pos(watched);
  const Quat turnedFrom = watched.GetTransform().Rotation();
  bool woke = false;
  for (int i = 0; i < 25; ++i) {
    Steps(1);
    woke = woke || !watched.IsSleeping();
  }
  EXPECT_TRUE(woke);
  const float moved = math::Length(Pos(watched) - before);
  const float turned = math::Angle(watched.GetTransform().Rotation(), turnedFrom);
  EXPECT_TRUE(moved > 0.05f || turned > 5.0f) << "moved " << moved << ", turned " << turned;
}

INSTANTIATE_TEST_SUITE_P(Cases, WakeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class TriggerLog final : public Behaviour, public TriggerListener {
 public:
  void OnTriggerEnter(Collider&) override { ++enters; }
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnTriggerExit(Collider&) override { ++exits; }
  int enters = 0;
  int stays = 0;
  int exits = 0;
};

TEST_F(Sleeping, AStaticTriggerSeesASleepingBodyStayLeaveAndEnter) {
  BoxCollider& zone = Box("Zone", {0, 1, 0}, {3, 3, 3});
  zone.SetTrigger(true);
  auto& log = zone.GetGameObject().AddComponent<TriggerLog>();
  ASSERT_TRUE(SleepsSoon(*crate));
  EXPECT_EQ(log.enters, 1);
  const int stays = log.stays;
  Steps(10);
  EXPECT_EQ(log.stays, stays + 10) << "a sleeping body inside still stays";
  EXPECT_EQ(log.exits, 0);

  zone.GetTransform().SetPosition({0, 1, 10});
  Steps(1);
  EXPECT_EQ(log.exits, 1);
  zone.GetTransform().SetPosition({0, 1, 0});
  Steps(1);
  EXPECT_EQ(log.enters, 2);
  // A trigger coming and going does not disturb the sleeper.
  EXPECT_TRUE(crate->IsSleeping());
}

TEST_F(Sleeping, ATriggerOnAMovingBodySweepsThroughASleepingBody) {
  // Clear of the floor: only the crate is in its way.
  GameObject& sweeper = Object("Sweeper", {-5, 0.7f, 0});
  sweeper.AddComponent<BoxCollider>().SetTrigger(true);
  auto& body = sweeper.AddComponent<Rigidbody>();
  body.SetKinematic(true);
  auto& log = sweeper.AddComponent<TriggerLog>();
  ASSERT_TRUE(SleepsSoon(*crate));
  for (int i = 1; i <= 50; ++i) {
    body.MovePosition({-5.0f + 0.2f * static_cast<float>(i), 0.7f, 0});
    Steps(1);
  }
  EXPECT_EQ(log.enters, 1);
  EXPECT_EQ(log.exits, 1);
  EXPECT_GT(log.stays, 5);
  EXPECT_TRUE(crate->IsSleeping());
}

TEST_F(Sleeping, ATriggerAddedAroundASleepingBodySeesItEnter) {
  ASSERT_TRUE(SleepsSoon(*crate));
  BoxCollider& zone = Box("Zone", {0, 1, 0}, {3, 3, 3});
  zone.SetTrigger(true);
  auto& log = zone.GetGameObject().AddComponent<TriggerLog>();
  Steps(3);
  EXPECT_EQ(log.enters, 1);
  EXPECT_EQ(log.exits, 0);
}

// A static trigger that grows (its shape resized where it is, not rebuilt) over a sleeping
// crate sees it enter, and shrinking away from it sees it leave.
TEST_F(Sleeping, AGrowingTriggerSeesASleepingBodyEnterAndLeave) {
  ASSERT_TRUE(SleepsSoon(*crate));
  BoxCollider& zone = Box("Zone", {3, 1, 0}, {1, 1, 1});
  zone.SetTrigger(true);
  auto& log = zone.GetGameObject().AddComponent<TriggerLog>();
  Steps(3);
  ASSERT_EQ(log.enters, 0);
  zone.GetTransform().SetLocalScale(Vec3(6.0f));
  Steps(3);
  EXPECT_EQ(log.enters, 1);
  zone.GetTransform().SetLocalScale(Vec3(1.0f));
  Steps(3);
  EXPECT_EQ(log.exits, 1);
  EXPECT_TRUE(crate->IsSleeping());
}

TEST_F(Sleeping, ABodyWithoutCollidersTouchesNothingUntilItHasOne) {
  // A rag-doll's limb while its collider is off: a kinematic body following its parent.
  GameObject& holder = Object("Holder", {3, 0.5f, 0});
  GameObject& limb = Object("Limb", {3, 0.5f, 0}, &holder);
  Rigidbody& body = limb.AddComponent<Rigidbody>();
  body.SetKinematic(true);
  ASSERT_TRUE(SleepsSoon(*crate));
  for (const float x : {1.5f, 0.8f, 0.3f, 0.0f}) {
    holder.GetTransform().SetPosition({x, 0.5f, 0});
    EXPECT_EQ(body.Position(), Vec3(x, 0.5f, 0));
    Steps(1);
    EXPECT_TRUE(crate->IsSleeping()) << "moved through the crate to x = " << x;
  }
  // Given a collider where it now is, queries find it there.
  holder.GetTransform().SetPosition({0, 3, 0});
  limb.AddComponent<SphereCollider>().SetRadius(0.25f);
  const auto hit = physics().Raycast({0, 6, 0}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rigidbody.Get(), &body);
  EXPECT_NEAR(hit->point.y, 3.25f, 1e-3f);
}

}  // namespace
}  // namespace physics_test
