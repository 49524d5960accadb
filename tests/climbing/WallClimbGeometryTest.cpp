// The wall climb's pure pieces, by tables worked out by hand.

#include <gtest/gtest.h>

#include "climbing/WallClimbGeometry.h"

namespace {

using game::ClimbJumpType;
using platform::Vec3;
namespace wc = game::wallclimb;

TEST(WallClimbGeometry, VerticalInputWithinTheDeadZoneIsNone) {
  constexpr struct {
    float input;
    float speed;
  } kCases[] = {{1.0f, 1.0f}, {0.21f, 1.0f}, {0.2f, 0.0f}, {0.0f, 0.0f}, {-0.2f, 0.0f}, {-0.21f, -1.0f}, {-1.0f, -1.0f}};
  for (const auto& c : kCases) EXPECT_EQ(wc::ClimbSpeedFromInput(c.input), c.speed) << c.input;
}

TEST(WallClimbGeometry, WithoutInputTheCycleRunsOnToItsRestPhaseOrItsStart) {
  constexpr struct {
    float phase;
    float last;
    float speed;
  } kCases[] = {
      {0.2f, 1.0f, 1.0f},    // mid reach: runs on up
      {0.29f, -1.0f, -1.0f}, // runs on down
      {0.31f, 1.0f, 0.0f},   // within 0.1 of the rest phase 0.4
      {0.49f, -1.0f, 0.0f},
      {0.51f, 1.0f, 1.0f},
      {0.97f, 1.0f, 1.0f},   // just before a cycle's end: on to the wrap
      {0.04f, 1.0f, 0.0f},   // the start of a cycle
      {0.2f, 0.0f, 0.0f},    // already at rest stays at rest
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(wc::ClimbSpeedWithoutInput(c.phase, 0.4f, c.last), c.speed) << c.phase << " " << c.last;
  }
}

TEST(WallClimbGeometry, RaysAimAtTheNearestWallUnlessItLiesBehind) {
  const Vec3 forward{0, 0, 1};
  const struct {
    Vec3 toNearest;
    Vec3 direction;
  } kCases[] = {
      {{1, 0, 0}, {1, 0, 0}},                // 90 degrees to the right: aimed
      {{-1, 0, -0.1f}, {-1, 0, -0.1f}},      // about 96 degrees: still aimed
      {{1, 0, -0.5f}, {0, 0, 1}},            // about 117 degrees: straight ahead
      {{0, 0, -1}, {0, 0, 1}},               // behind
  };
  for (const auto& c : kCases) {
    const Vec3 d = wc::WallRayDirection(forward, c.toNearest);
    EXPECT_NEAR(d.x, c.direction.x, 1e-5f);
    EXPECT_NEAR(d.z, c.direction.z, 1e-5f);
  }
}

TEST(WallClimbGeometry, AWallBendsWhenASideNormalTurnsMoreThanAboutFortyOneDegrees) {
  const Vec3 flat{0, 0, -1};
  const auto turned = [](float degrees) {
    const float r = degrees * platform::math::kDeg2Rad;
    return Vec3(std::sin(r), 0, -std::cos(r));
  };
  EXPECT_FALSE(wc::WallBends(flat, flat, flat));
  EXPECT_FALSE(wc::WallBends(flat, turned(40), flat));
  EXPECT_TRUE(wc::WallBends(flat, turned(42), flat));
  EXPECT_TRUE(wc::WallBends(flat, flat, turned(-60)));
}

TEST(WallClimbGeometry, HeldOutFromTheWallAtTheCurrentHeight) {
  const Vec3 p = wc::HoldingPlace({2, 1, 5}, {0, 0, -1}, 0.32f, 3.5f);
  EXPECT_NEAR(p.x, 2.0f, 1e-6f);
  EXPECT_NEAR(p.y, 3.5f, 1e-6f);
  EXPECT_NEAR(p.z, 4.68f, 1e-6f);
}

TEST(WallClimbGeometry, ASideHopNeedsRestAndSidewaysInputBeyondTheDeadZone) {
  constexpr struct {
    float speed;
    float x;
    ClimbJumpType hop;
  } kCases[] = {
      {0.0f, 0.5f, ClimbJumpType::Right}, {0.0f, -0.5f, ClimbJumpType::Left}, {0.0f, 0.2f, ClimbJumpType::Noone},
      {1.0f, 1.0f, ClimbJumpType::Noone}, {-1.0f, -1.0f, ClimbJumpType::Noone},
  };
  for (const auto& c : kCases) EXPECT_EQ(wc::SideHop(c.speed, c.x), c.hop) << c.speed << " " << c.x;
}

}  // namespace
