// The ledge geometry by tables: every expected value is worked out by hand from the character
// standing at P, its forward F and a wall in front of it.

#include <gtest/gtest.h>

#include "climbing/LedgeGeometry.h"

namespace {

using game::ledge::CapsuleEnds;
using platform::Vec3;

void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// --- The end height and the search direction --------------------------------------------------

struct EndHeightCase {
  float endPoint;
  bool byVerticalSpeed;
  float verticalSpeed;
  float expected;
};

constexpr EndHeightCase kEndHeights[] = {
    {1.1f, false, -10.0f, 1.1f},  // not configured: the fall changes nothing
    {1.5f, true, -10.0f, 0.5f},   // falling at 10 lowers it by 1
    {1.1f, true, -20.0f, 0.0f},   // never below 0
    {1.1f, true, 6.0f, 1.1f},     // rising never raises it
    {1.1f, true, -5.0f, 0.6f},
};

class EndHeight : public ::testing::TestWithParam<EndHeightCase> {};

TEST_P(EndHeight, FollowsTheFallSpeed) {
  const EndHeightCase& c = GetParam();
  EXPECT_NEAR(game::ledge::EffectiveEndHeight(c.endPoint, c.byVerticalSpeed, c.verticalSpeed), c.expected, 1e-5f);
}
INSTANTIATE_TEST_SUITE_P(Ledge, EndHeight, ::testing::ValuesIn(kEndHeights));

struct DirectionCase {
  const char* name;
  Vec3 forward;
  Vec3 toClosest;
  Vec3 expected;
};

const DirectionCase kDirections[] = {
    // A ledge ahead and to the right: the midpoint of the two, unnormalised.
    {"ahead right", {0, 0, 1}, {1, 0, 0}, {0.5f, 0, 0.5f}},
    // Straight ahead and near: the midpoint is shorter than the facing.
    {"near ahead", {0, 0, 1}, {0, 0, 0.4f}, {0, 0, 0.7f}},
    // Behind, a bit to the side: the blend points more than 100 degrees away, so look ahead.
    {"behind", {0, 0, 1}, {0.2f, 0, -1.6f}, {0, 0, 1}},
    // Behind but only just within 100 degrees of the blend: the blend is kept.
    {"side behind", {0, 0, 1}, {1.5f, 0, -1.2f}, {0.75f, 0, -0.1f}},
};

class SearchDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(SearchDirection, BlendsTowardsTheNearestLedgeUnlessItLiesBehind) {
  const DirectionCase& c = GetParam();
  ExpectNear(game::ledge::SearchDirection(c.forward, c.toClosest), c.expected, c.name);
}
INSTANTIATE_TEST_SUITE_P(Ledge, SearchDirection, ::testing::ValuesIn(kDirections));

// --- Sweep ends, width probes and top probes ---------------------------------------------------

struct SweepCase {
  Vec3 position;
  Vec3 direction;
  float start, end, radius;
  Vec3 a, b;
};

const SweepCase kSweeps[] = {
    // The climbing preset: S 1.8, E 1.1, c 0.1; 0.2 behind the character.
    {{0, 0, 0}, {0, 0, 1}, 1.8f, 1.1f, 0.1f, {0, 1.7f, -0.2f}, {0, 1.2f, -0.2f}},
    // A direction of length 0.5 (a blend) pulls the ends back by half as much.
    {{2, 1, 3}, {0.5f, 0, 0}, 2.0f, 1.5f, 0.3f, {1.7f, 2.7f, 3}, {1.7f, 2.8f, 3}},
};

class SweepEnds : public ::testing::TestWithParam<SweepCase> {};

TEST_P(SweepEnds, StartBehindTheCharacterBetweenTheProbeHeights) {
  const SweepCase& c = GetParam();
  const CapsuleEnds ends = game::ledge::SweepEnds(c.position, c.direction, c.start, c.end, c.radius);
  ExpectNear(ends.a, c.a, "upper end");
  ExpectNear(ends.b, c.b, "lower end");
}
INSTANTIATE_TEST_SUITE_P(Ledge, SweepEnds, ::testing::ValuesIn(kSweeps));

TEST(LedgeProbes, WidthProbesCoverThreeRadiiOfWallLeftToRight) {
  // A wall facing -z (normal (0, 0, -1)): its right for a character facing it is +x.
  const Vec3 right = game::ledge::WallRight({0, 0, -1});
  ExpectNear(right, {1, 0, 0}, "wall right");
  ExpectNear(game::ledge::WallRight({1, 0, 0}), {0, 0, 1}, "wall facing +x");
  const Vec3 hit{1, 2, 3};
  // rc 0.3, 20 probes: from 0.45 left of the hit in steps of 0.045; the last is 0.405 right.
  ExpectNear(game::ledge::WidthProbePoint(hit, right, 0, 20, 0.3f), {0.55f, 2, 3}, "first");
  ExpectNear(game::ledge::WidthProbePoint(hit, right, 10, 20, 0.3f), {1, 2, 3}, "middle");
  ExpectNear(game::ledge::WidthProbePoint(hit, right, 19, 20, 0.3f), {1.405f, 2, 3}, "last");
  // Each probe is a vertical unit pulled oz out from the wall, so that it is cast back at it.
  const CapsuleEnds probe = game::ledge::WallProbe(hit, {0, 0, -1}, 0.3f);
  ExpectNear(probe.a, {1, 2.5f, 2.7f}, "probe top");
  ExpectNear(probe.b, {1, 1.5f, 2.7f}, "probe bottom");
  // The grab spot: 0.06 out from the wall, 2c wide along it.
  const CapsuleEnds spot = game::ledge::GrabSpotCapsule(hit, {0, 0, -1}, right, 0.1f);
  ExpectNear(spot.a, {1.1f, 2, 2.94f}, "spot right");
  ExpectNear(spot.b, {0.9f, 2, 2.94f}, "spot left");
  // Top probes: S above P, stepping k / iterations towards the wall.
  ExpectNear(game::ledge::TopProbeOrigin({0, 0, 0}, {0, 0, 1}, 1.8f, 1.0f, 25, 0), {0, 1.8f, 0}, "first top probe");
  ExpectNear(game::ledge::TopProbeOrigin({0, 0, 0}, {0, 0, 1}, 1.8f, 1.0f, 25, 24), {0, 1.8f, 0.96f}, "last");
}

// --- The pose and the room test ---------------------------------------------------------------

struct PoseCase {
  const char* name;
  Vec3 frontPoint, frontNormal;
  float top, oz, oy, speed, dt;
  Vec3 expected;
};

const PoseCase kPoses[] = {
    {"at rest", {0, 1.5f, 1}, {0, 0, -1}, 2.5f, 0.3f, 1.5f, 0, 0.02f, {0, 1, 0.7f}},
    // Moving at 5 units/s pushes the pose out by one step of travel (0.1).
    {"moving", {0, 1.5f, 1}, {0, 0, -1}, 2.5f, 0.3f, 1.5f, 5, 0.02f, {0, 1, 0.6f}},
    {"wall facing +x", {2, 3, 0.5f}, {1, 0, 0}, 3.2f, 0.3f, 1.5f, 0, 0.02f, {2.3f, 1.7f, 0.5f}},
};

class HangingPose : public ::testing::TestWithParam<PoseCase> {};

TEST_P(HangingPose, SitsOffsetFromTheWallAndBelowTheTop) {
  const PoseCase& c = GetParam();
  ExpectNear(game::ledge::HangingPosition(c.frontPoint, c.frontNormal, c.top, c.oz, c.oy, c.speed, c.dt), c.expected,
             c.name);
}
INSTANTIATE_TEST_SUITE_P(Ledge, HangingPose, ::testing::ValuesIn(kPoses));

TEST(LedgeProbes, RoomAboveTheLedge) {
  // The character faces +z at a wall whose top edge is at (0, 2.5, 1); rc 0.3, hc 1.8, c 0.1.
  const auto probes = game::ledge::FreeAboveLedgeProbes({0, 2.5f, 1}, {0, 0, 1}, {0, 0, -1}, 0.3f, 1.8f, 0.1f);
  ExpectNear(probes.groundOrigin, {0, 3.5f, 1.6f}, "ground ray: 1 above, 2 rc beyond");
  EXPECT_FLOAT_EQ(probes.groundLength, 1.5f);
  ExpectNear(probes.obstacle.a, {0, 2.7f, 0.8f}, "obstacle capsule: c + 0.1 above, 2c back");
  ExpectNear(probes.obstacle.b, {0, 3.4f, 0.8f}, "its top: hc / 2 - 2c higher");
  ExpectNear(probes.obstacleDirection, {0, 0, 1}, "swept over the edge");
  EXPECT_FLOAT_EQ(probes.obstacleLength, 0.4f);
  // The grab point the climb jump aims at: between S and the end height, oz ahead.
  ExpectNear(game::ledge::GrabPosition({1, 0, 0}, {0, 0, 1}, 1.8f, 1.1f, 0.3f), {1, 1.45f, 0.3f}, "grab position");
}

TEST(LedgeProbes, SideProbesAndTheEndOfTheLedge) {
  // The character hangs at P = (0, 1, 0.7) facing +z, the wall face at z = 1.
  const Vec3 p{0, 1, 0.7f};
  const Vec3 beside = game::ledge::SideOriginBeside(p, {1, 0, 0}, 1.0f, 0.25f);
  ExpectNear(beside, {0.45f, 1, 0.7f}, "origin beside, to the right");
  ExpectNear(game::ledge::SideOriginBeside(p, {1, 0, 0}, -1.0f, 0.25f), {-0.45f, 1, 0.7f}, "to the left");
  ExpectNear(game::ledge::SideOriginAtGrab({0, 2.5f, 1}, {0, 0, -1}, -1.0f, 0.25f, 1.0f), {-0.45f, 2.5f, 0.5f},
             "origin at the grab: along the wall, half a probe out");
  const auto probes = game::ledge::MakeSideProbes(beside, p, {0, 0, 1}, 0.3f, 0.75f, 0.1f, 0.3f);
  ExpectNear(probes.continuation.a, {0.45f, 2.125f, 0.7f}, "centred 1.5 above P");
  ExpectNear(probes.continuation.b, {0.45f, 2.875f, 0.7f}, "hS tall");
  ExpectNear(probes.end.a, {0.45f, 2.125f, 1}, "end probe level with the face");
  ExpectNear(probes.corner.a, {0.45f, 2.125f, 1.4f}, "corner probe rS + rc past it");
  // An end face at x = 2 keeps the character 0.25 short of it, on its own sideways axis.
  ExpectNear(game::ledge::EndOfLedgeTarget({1.6f, 1, 0.7f}, {1, 0, 0}, {2, 2.3f, 1}, 1.0f, 0.25f), {1.75f, 1, 0.7f},
             "right end");
  ExpectNear(game::ledge::EndOfLedgeTarget({-1.6f, 1, 0.7f}, {1, 0, 0}, {-2, 2.3f, 1}, -1.0f, 0.25f),
             {-1.75f, 1, 0.7f}, "left end");
}

}  // namespace
