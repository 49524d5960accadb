// The motor's pure geometry, by tables worked out by hand, without a World.

#include <gtest/gtest.h>

#include <ostream>

#include "character/MotorGeometry.h"

namespace {

using game::CapsuleEnds;
using game::GroundCarry;
using platform::Vec3;

// Checks three pure functions against literal expected values: the carry of a character by moving
// ground, the two ends of an obstacle probe capsule, and the band of ceiling heights that allows
// only crawling. Vectors are compared one component at a time with non-fatal checks, so a single
// run reports each component that is off, labelled with the text passed in.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct CarryCase {
  const char* name;
  Vec3 character;
  Vec3 groundPos;
  Vec3 lastGroundPos;
  float groundYaw;
  float lastYaw;
  Vec3 deltaPos;
  float deltaYAngle;
};

// A 1 degree turn carries a point 2 units from the pivot by 2 x 0.017453 sideways; the
// component along the radius is 2 x 0.017453 x sin(1 degree).
constexpr CarryCase kCarryCases[] = {
    {"slides", {3, 0, 1}, {1, 0, 0}, {0, 0, 0}, 0, 0, {1, 0, 0}, 0},
    {"rises", {0, 1, 0}, {0, 0.25f, 0}, {0, 0, 0}, 0, 0, {0, 0.25f, 0}, 0},
    {"turns under a point ahead of the pivot", {0, 0, 2}, {0, 0, 0}, {0, 0, 0}, 1, 0, {0.034901f, 0, 0.000609f}, 1},
    {"turns under a point right of the pivot", {2, 0, 0}, {0, 0, 0}, {0, 0, 0}, 31, 30, {-0.000609f, 0, -0.034901f}, 1},
    {"turns under the pivot itself", {0, 0.5f, 0}, {0, 0, 0}, {0, 0, 0}, 10, 0, {0, 0, 0}, 10},
    {"jumps further than it is followed", {0, 0, 0}, {3.1f, 0, 0}, {0, 0, 0}, 5, 0, {0, 0, 0}, 5},
    {"moves exactly as far as it is followed", {0, 0, 0}, {0, 0, 3}, {0, 0, 0}, 0, 0, {0, 0, 3}, 0},
};

// GoogleTest prints a failing parameter through this operator, found because it shares the
// namespace of CarryCase; without it the case would show as raw bytes.
std::ostream& operator<<(std::ostream& out, const CarryCase& c) { return out << c.name; }

class MovingGroundCarryTest : public ::testing::TestWithParam<CarryCase> {};

TEST_P(MovingGroundCarryTest, CarriesByTheGroundsMotionAndTurn) {
  const CarryCase& c = GetParam();
  // The limit of 3 applies to the position alone: a jump of 3.1 gives no displacement yet still
  // passes on its 5 degree turn, while a move of exactly 3 is carried in full.
  const GroundCarry carry = game::MovingGroundCarry(c.character, c.groundPos, c.lastGroundPos, c.groundYaw, c.lastYaw, 3.0f);
  ExpectNear(carry.deltaPos, c.deltaPos, 1e-5f, c.name);
  EXPECT_NEAR(carry.deltaYAngle, c.deltaYAngle, 1e-5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MovingGroundCarryTest, ::testing::ValuesIn(kCarryCases));

TEST(ObstacleCapsuleEnds, SpanFromTwoRadiiToOneRadiusBelowTheTopAboveTheLiftedFeet) {
  struct Case {
    Vec3 feet;
    Vec3 up;
    float radius;
    float height;
    CapsuleEnds ends;
  };
  // With a lift of 0.02, the standing case has its bottom at 0.02 + 2 x 0.3 = 0.62 and its top at
  // 0.02 + 1.8 - 0.3 = 1.52. Crawling from y 2 gives 2.52 and 2.27, so bottom may lie above top.
  const Case kCases[] = {
      {{0, 0, 0}, {0, 1, 0}, 0.3f, 1.8f, {{0, 0.62f, 0}, {0, 1.52f, 0}}},     // standing
      {{1, 2, 3}, {0, 1, 0}, 0.25f, 0.5f, {{1, 2.52f, 3}, {1, 2.27f, 3}}},    // crawling: the ends cross
      {{0, 0, 0}, {1, 0, 0}, 0.3f, 1.8f, {{0.62f, 0, 0}, {1.52f, 0, 0}}},     // along the object's own up
  };
  for (const Case& c : kCases) {
    const CapsuleEnds ends = game::ObstacleCapsuleEnds(c.feet, c.up, c.radius, c.height, 0.02f);
    ExpectNear(ends.bottom, c.ends.bottom, 1e-5f, "bottom");
    ExpectNear(ends.top, c.ends.top, 1e-5f, "top");
  }
}

TEST(CrawlBand, OnlyCeilingsJustAboveTheCrawlingHeightLeaveOnlyCrawling) {
  // The band excludes its lower bound, 0.5, and includes its upper one, 0.5 + 0.25 = 0.75.
  const std::pair<float, bool> kCases[] = {{0.5f, false}, {0.51f, true}, {0.6f, true},
                                           {0.75f, true}, {0.76f, false}, {1.2f, false}};
  for (const auto& [distance, band] : kCases) EXPECT_EQ(game::InCrawlBand(distance, 0.5f, 0.25f), band) << distance;
}

}  // namespace
