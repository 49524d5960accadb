// The orbit rig: where it places its camera and how orbit input turns it.

#include "platform/core/GameObject.h"
#include "platform/input/FreeLookCamera.h"
#include "platform/physics/BoxCollider.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using platform::FreeLookCamera;
using platform::Vec3;

void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

struct OrbitCase {
  float yaw, pitch;
  Vec3 position;  // around the origin at distance 4, worked out by hand
};

const OrbitCase kOrbits[] = {
    {0, 0, {0, 0, -4}},
    {90, 0, {-4, 0, 0}},
    {180, 0, {0, 0, 4}},
    {0, 30, {0, 2, -3.4641016f}},
    {0, -30, {0, -2, -3.4641016f}},
};

TEST(FreeLookCameraOrbit, SitsOnTheOrbitLookingAtThePivot) {
  const Vec3 pivot(1, 2, 3);
  for (const OrbitCase& c : kOrbits) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch);
    const auto pose = FreeLookCamera::OrbitPose(pivot, c.yaw, c.pitch, 4.0f);
    ExpectNear(pose.position, pivot + c.position);
    ExpectNear(pose.rotation * Vec3(0, 0, 1), -c.position / 4.0f);
  }
}

class FreeLookCameraTest : public testkit::WorldFixture {};

TEST_F(FreeLookCameraTest, FollowsTheTargetAndClampsPitch) {
  auto& target = world().CreateObject("Player");
  auto& rig = world().CreateObject("FreeLook").AddComponent<FreeLookCamera>();
  rig.m_Follow = &target.GetTransform();
  rig.m_TargetOffset = Vec3(0);
  rig.m_Pitch = 0.0f;
  rig.m_MaxPitch = 45.0f;
  rig.SetOrbitInput({0.5f, 1.0f});

  Frames(60);  // 1 s: yaw 90 degrees, pitch would reach 90 but stops at 45
  EXPECT_NEAR(rig.m_Yaw, 90.0f, 0.01f);
  EXPECT_FLOAT_EQ(rig.m_Pitch, 45.0f);

  target.GetTransform().SetPosition(Vec3(10, 0, 0));
  rig.SetOrbitInput({0, 0});
  Frames(1);
  const auto pose = FreeLookCamera::OrbitPose(Vec3(10, 0, 0), rig.m_Yaw, 45.0f, rig.m_Distance);
  ExpectNear(rig.GetTransform().Position(), pose.position);
  EXPECT_NEAR(platform::math::Distance(rig.GetTransform().Position(), Vec3(10, 0, 0)), 4.0f, 1e-4f);
}

// A wall between the target and the camera's place brings the camera in before it; once the
// wall is gone it eases back out to its distance. The target is found by its tag.
TEST_F(FreeLookCameraTest, ComesInFrontOfAWallAndEasesBackOut) {
  auto& target = world().CreateObject("Hero");
  target.SetTag("Player");
  auto& rig = world().CreateObject("FreeLook").AddComponent<FreeLookCamera>();
  rig.m_FollowTag = "Player";
  rig.m_TargetOffset = Vec3(0);
  rig.m_Pitch = 0.0f;
  rig.m_Distance = 6.0f;
  rig.m_CollisionRadius = 0.2f;
  rig.m_ReturnSpeed = 3.0f;
  // A wall 1 thick whose near face is 3 behind the target (the camera sits along -z).
  auto& wall = world().CreateObject("Wall");
  wall.GetTransform().SetPosition(Vec3(0, 0, -3.5f));
  wall.AddComponent<platform::BoxCollider>().SetSize(Vec3(4, 4, 1));
  Frames(2);
  EXPECT_NEAR(rig.CurrentDistance(), 3.0f - 0.2f, 0.05f);
  EXPECT_NEAR(rig.GetTransform().Position().z, -2.8f, 0.05f);

  world().DestroyImmediate(wall);
  Frames(30);  // half a second at 3 units per second: 1.5 units out
  EXPECT_NEAR(rig.CurrentDistance(), 2.8f + 1.5f, 0.1f);
  Frames(60);
  EXPECT_FLOAT_EQ(rig.CurrentDistance(), 6.0f);
}

}  // namespace
