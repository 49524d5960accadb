// Taps that miss the UI reach 3D objects through the main camera.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>

#include "app/GameSetup.h"
#include "platform/graphics/Camera.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/PointerDispatcher.h"
#include "platform/ui/PointerEventSource.h"
#include "platform/ui/PointerGestures.h"
#include "platform/ui/UiService.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;
namespace math = platform::math;

// Follows a tap from a screen point to a click on a collider. ScreenRay checks the conversion
// alone, comparing rays from a turned camera with directions worked out by hand. PointerWorldHits
// then taps in a prepared World and watches which box's counter rises. Both rest on the screen
// size, aspect and half-angle tangent defined here, so these must agree with the screen and the
// default camera the World uses.
const Vec2 kScreen{640, 1136};
const float kAspect = kScreen.x / kScreen.y;
// About 0.577: half the height of the view at one unit ahead. Times the aspect of about 0.563 it
// gives half the width, about 0.325.
const float kTanHalf = std::tan(30.0f * math::kDeg2Rad);  // the default 60 degree view

struct RayCase {
  const char* name;
  Vec2 screenPoint;
  float yaw;       // camera turn about y, degrees
  Vec3 direction;  // expected, before normalizing
};

// Screen y grows upwards, so 1136 is the top edge. A yaw of 180 turns z round but leaves y as it
// was.
const RayCase kRays[] = {
    {"centre", {320, 568}, 0, {0, 0, 1}},
    {"top edge", {320, 1136}, 0, {0, kTanHalf, 1}},
    {"bottom edge", {320, 0}, 0, {0, -kTanHalf, 1}},
    {"right edge", {640, 568}, 0, {kTanHalf * kAspect, 0, 1}},
    {"bottom-left corner", {0, 0}, 0, {-kTanHalf * kAspect, -kTanHalf, 1}},
    {"centre, turned right", {320, 568}, 90, {1, 0, 0}},
    {"top edge, turned back", {320, 1136}, 180, {0, kTanHalf, -1}},
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

// WorldFixture already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in a second one.
class ScreenRay : public testkit::WorldFixture, public ::testing::WithParamInterface<RayCase> {};

TEST_P(ScreenRay, GoesThroughThePointOfTheView) {
  const RayCase& c = GetParam();
  GameObject& eye = world().CreateObject("Eye");
  // Away from the origin, so a ray that ignored the camera's position would fail the checks below.
  eye.GetTransform().SetPosition({1, 2, 3});
  eye.GetTransform().SetEulerAngles({0, c.yaw, 0});
  const auto& camera = eye.AddComponent<platform::Camera>();

  const platform::Ray ray = platform::ScreenPointToRay(camera, c.screenPoint, kScreen);
  const Vec3 expected = math::Normalized(c.direction);
  EXPECT_NEAR(math::Length(ray.direction), 1.0f, 1e-5f);
  EXPECT_LT(math::Angle(ray.direction, expected), 0.01f) << "got " << ray.direction.x << ", " << ray.direction.y
                                                          << ", " << ray.direction.z;
  // It starts on the near plane, on the line from the eye.
  const Vec3 forward = eye.GetTransform().Forward();
  // Measures depth along the view direction, not along the ray: at the top edge the start is
  // farther from the eye than m_NearClip, yet its depth is the same.
  EXPECT_NEAR(math::Dot(ray.origin - Vec3(1, 2, 3), forward), camera.m_NearClip, 1e-4f);
  EXPECT_LT(math::Angle(ray.origin - Vec3(1, 2, 3), expected), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Points, ScreenRay, ::testing::ValuesIn(kRays),
                         [](const auto& info) {
                           // Test names may not hold spaces or punctuation, so "top edge, turned
                           // back" becomes "topedgeturnedback". Case names must still differ once
                           // stripped.
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             // isalnum is undefined for negative values, which a plain char may
                             // have.
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

class PointerWorldHits : public testkit::WorldFixture {
 protected:
  PointerWorldHits() {
    auto prepared = app::PrepareWorld(world(), HAKONIWA_CONTENT_DIR);
    // An ASSERT would return from the function, which a constructor does not allow, so a failure
    // is recorded and set-up goes on.
    EXPECT_TRUE(prepared) << prepared.Message();
    world().CreateObject("PointerDispatcher").AddComponent<platform::ui::PointerDispatcher>();
    m_camera = &world().CreateObject("Main Camera");
    m_camera->SetTag(platform::Camera::kMainCameraTag);
    m_camera->GetTransform().SetPosition({0, 1, -10});
    m_camera->AddComponent<platform::Camera>();
  }

  /// A 1 x 1 x 1 box at `position` that counts the clicks it gets.
  GameObject& Box(const char* name, const Vec3& position, int& clicks) {
    GameObject& box = world().CreateObject(name);
    box.GetTransform().SetPosition(position);
    box.AddComponent<platform::BoxCollider>();
    // The handler keeps a reference to the caller's counter, so no click may be dispatched after
    // that variable is gone.
    platform::ui::PointerEventSource::Of(box).OnClick().Subscribe([&clicks](const auto&) { ++clicks; }).AddTo(box);
    return box;
  }

  /// Where a world point appears on the screen of the default camera above (it looks along +z).
  static Vec2 OnScreen(const Vec3& p) {
    const Vec3 v = p - Vec3(0, 1, -10);
    // Dividing by depth gives -1 to 1 across the view, so the point must lie in front of the
    // camera. For (2.5, -1.5, 3.5) the offset is (2.5, -2.5, 13.5), giving about (0.57, -0.32) and
    // a screen point near (502, 386).
    const Vec2 ndc(v.x / (v.z * kTanHalf * kAspect), v.y / (v.z * kTanHalf));
    return (ndc + Vec2(1.0f)) * 0.5f * kScreen;
  }

  GameObject* m_camera = nullptr;
};

TEST_F(PointerWorldHits, TapReachesTheObjectUnderThePointer) {
  int centre = 0;
  int side = 0;
  Box("Centre", {0, 1, 0}, centre);
  Box("Side", {2.5f, -1.5f, 4}, side);

  // Aims at the front face, half a unit nearer the camera than the box's centre.
  platform::ui::Tap(world(), OnScreen({0, 1, -0.5f}));
  Frames(1);
  EXPECT_EQ(centre, 1);
  EXPECT_EQ(side, 0);

  platform::ui::Tap(world(), OnScreen({2.5f, -1.5f, 3.5f}));
  Frames(1);
  EXPECT_EQ(centre, 1);
  EXPECT_EQ(side, 1);

  // At the depth of the centre box this ray is already near x = -3, y = 6.4, clear of both boxes.
  platform::ui::Tap(world(), {20, 1100});  // empty sky
  Frames(1);
  EXPECT_EQ(centre + side, 2);
}

TEST_F(PointerWorldHits, HitRecordNamesTheColliderObjectAndPoint) {
  int clicks = 0;
  GameObject& box = Box("Centre", {0, 1, 0}, clicks);
  auto hit = world().Service<platform::ui::UiService>().Raycast({320, 568});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object.Get(), &box);
  EXPECT_NEAR(hit->worldPosition.z, -0.5f, 1e-3f);
  // From the camera at z = -10 to the front face at z = -0.5.
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
}

TEST_F(PointerWorldHits, TriggerVolumesAndMissingCamerasLetTapsThrough) {
  int clicks = 0;
  Box("Centre", {0, 1, 0}, clicks);
  GameObject& volume = world().CreateObject("HintVolume");
  volume.GetTransform().SetPosition({0, 1, -3});
  auto& area = volume.AddComponent<platform::BoxCollider>();
  // Spans z from -5 to -1, wholly in front of the box, so it would take the tap if triggers were
  // hit.
  area.SetSize({4, 4, 4});
  area.SetTrigger(true);

  platform::ui::Tap(world(), {320, 568});
  Frames(1);
  EXPECT_EQ(clicks, 1);

  // The camera itself stays; without the tag it is no longer found as the main camera, so the
  // count stays at 1.
  m_camera->SetTag("Untagged");
  platform::ui::Tap(world(), {320, 568});
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
