// Position followers and the spinner: offsets taken at the right moment, orientation left
// alone, and turns measured in game time.

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "screens/behaviours/CameraFollow.h"
#include "screens/behaviours/RelativePosition.h"
#include "screens/behaviours/RotateObject.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using platform::GameObject;
using platform::Quat;
using platform::Vec3;
namespace math = platform::math;

void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class Followers : public testkit::WorldFixture {};

TEST_F(Followers, CameraKeepsTheOffsetTakenWhenFirstEnabled) {
  GameObject& player = world().CreateObject("Player");
  GameObject& camera = world().CreateObject("Camera");
  camera.GetTransform().SetPosition({0, 5, -10});
  camera.GetTransform().SetEulerAngles({20, 0, 0});
  const Quat tilt = camera.GetTransform().Rotation();
  camera.AddComponent<game::CameraFollow>().player = player;

  // The player moves after the camera was created but before its first frame: the offset is
  // measured from where the player is then.
  player.GetTransform().SetPosition({2, 0, 0});
  Frames(1);
  ExpectNear(camera.GetComponent<game::CameraFollow>()->offset, {-2, 5, -10});
  ExpectNear(camera.GetTransform().Position(), {0, 5, -10});

  player.GetTransform().SetPosition({6, 1, 3});
  player.GetTransform().SetEulerAngles({0, 90, 0});
  Frames(1);
  ExpectNear(camera.GetTransform().Position(), {4, 6, -7});
  EXPECT_LT(math::Angle(camera.GetTransform().Rotation(), tilt), 1e-3f);
}

TEST_F(Followers, CameraWithoutPlayerStaysAndSaysWhy) {
  GameObject& camera = world().CreateObject("Camera");
  camera.GetTransform().SetPosition({1, 2, 3});
  camera.AddComponent<game::CameraFollow>();
  Frames(2);
  ExpectNear(camera.GetTransform().Position(), {1, 2, 3});
  EXPECT_TRUE(log().Contains("CameraFollow on 'Camera' has no player"));
}

TEST_F(Followers, RelativePositionKeepsTheOffsetTakenAtCreation) {
  GameObject& target = world().CreateObject("Target");
  target.GetTransform().SetPosition({1, 0, 0});
  GameObject& marker = world().CreateObject("Marker", nullptr, /*deferHooks=*/true);
  marker.GetTransform().SetPosition({1, 2, 0});
  marker.AddComponent<game::RelativePosition>().target = target.GetTransform();
  world().ActivateTree(marker);  // as content does: fields first, then the creation hook
  ExpectNear(marker.GetComponent<game::RelativePosition>()->offset, {0, 2, 0});

  // The target moves before the first frame; the offset is still the one from creation.
  target.GetTransform().SetPosition({5, 1, -2});
  Frames(2, 0.02f);
  ExpectNear(marker.GetTransform().Position(), {5, 3, -2});
}

class RotateObjectTimeScale : public testkit::WorldFixture, public ::testing::WithParamInterface<float> {};

TEST_P(RotateObjectTimeScale, TurnsFifteenDegreesPerSecondOfGameTime) {
  world().GetTime().SetTimeScale(GetParam());
  GameObject& spinner = world().CreateObject("Spinner");
  // Tilted on its side: the turn is about its own up axis, not the world's.
  const Quat tilt = math::Euler(90, 0, 0);
  spinner.GetTransform().SetRotation(tilt);
  spinner.AddComponent<game::RotateObject>();

  Seconds(2.0);
  const double seconds = world().GetTime().FixedTime();
  ASSERT_NEAR(seconds, 2.0, 0.05);
  const Quat expected = tilt * math::AngleAxis(static_cast<float>(15.0 * seconds), {0, 1, 0});
  EXPECT_LT(math::Angle(spinner.GetTransform().Rotation(), expected), 0.01f);
  // About 30 degrees from the start, whatever the time scale.
  EXPECT_NEAR(math::Angle(spinner.GetTransform().Rotation(), tilt), 30.0f, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, RotateObjectTimeScale, ::testing::Values(1.0f, 0.5f, 2.0f));

}  // namespace
