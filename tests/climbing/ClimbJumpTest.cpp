// The climb jump on the real character: a side hop aims at the next ledge and is caught there;
// the search never offers the ledge held, the ground stood on or a non-convex mesh, nor a point
// at the widest angle itself; the jump from the ground is taken only where a plain jump would
// not do; the hop up's apex height is clamped; the ledge climbing catches only late in the
// planned flight; the development drawing shows the chosen flight.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "climbing/ClimbJump.h"
#include "platform/graphics/DebugDraw.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/climbing/ClimbFixture.h"

namespace climbtest {
namespace {

using platform::Vec3;

class ClimbJumpTest : public ClimbFixture {
 protected:
  game::ClimbJump& jump() { return ability<game::ClimbJump>(); }
};

TEST_F(ClimbJumpTest, ASideHopAimsAtTheNextLedgeAndIsCaughtThere) {
  MakeCourse({0, 0, -2.5f});
  AddWall("Wall", 1.0f, 2.5f, 4.0f, 0.2f);  // its right end at x = 2
  platform::GameObject& next = AddWall("Next", 1.0f, 2.5f, 2.0f, 0.2f, 3.6f);  // 0.6 further on
  ASSERT_TRUE(JumpAtWall()) << Describe();
  SettleOnLedge();
  Stick({1, 0});
  StepSecondsOf(5.0);  // to the end of the ledge
  Tap(&game::CharacterInputManager::jumpButton);
  Stick({0, 0});
  ASSERT_TRUE(StepUntil([&] { return jump().Active; }, 1.5)) << Describe();
  EXPECT_EQ(jump().JumpType(), game::ClimbJumpType::Right);
  // A solved launch: a flight time of its own, and a body moving right.
  EXPECT_GT(jump().JumpTimeToTarget(), 0.0f);
  EXPECT_LT(jump().JumpTimeToTarget(), 1.0f);
  EXPECT_GT(jump().m_CharacterDesiredVelocity.x, 0.0f);
  const float entered = jump().AbilityEnterFixedTime;
  ASSERT_TRUE(StepUntil([&] { return Climbing(); }, 2.0)) << Describe();
  const float caught = climbing().AbilityEnterFixedTime;
  StepSecondsOf(0.5);
  EXPECT_TRUE(Climbing()) << Describe();
  EXPECT_EQ(climbing().CurrentLedgeTransform(), &next) << Describe();
  EXPECT_GT(Position().x, 2.6f) << Describe();
  // Not before 70% of the planned flight.
  EXPECT_GE(caught - entered, 0.7f * jump().JumpTimeToTarget() - 1e-3f);
}

TEST_F(ClimbJumpTest, TheSearchLeavesOutTheHeldLedgeAndTheGround) {
  MakeCourse({0, 0, -1.0f});
  platform::GameObject& wall = AddWall("Wall", 1.0f, 2.5f);
  platform::GameObject& step = AddBox("Step", {0, 0.25f, -1.0f}, {2, 0.5f, 2}, kLedgeLayer);
  Step(30);
  ASSERT_TRUE(system().IsGrounded);
  ASSERT_EQ(system().GroundHitInfo.collider.Get(), step.GetComponent<platform::Collider>());
  const auto found = [&](const platform::Collider* ignore, const platform::GameObject& o) {
    const auto list = jump().FoundLedgeToGrab({0, 0, 1}, 1.8f, 1 << kLedgeLayer, ignore);
    return std::ranges::find(list, o.GetComponent<platform::Collider>()) != list.end();
  };
  EXPECT_TRUE(found(nullptr, wall));
  EXPECT_FALSE(found(nullptr, step)) << "the ground stood on";
  EXPECT_FALSE(found(wall.GetComponent<platform::Collider>(), wall)) << "the held ledge";
  // No movement input: no jump from the ground.
  EXPECT_FALSE(jump().TryEnterAbility());
}


// A unit cube's corners and its twelve triangles.
void SetCubeMesh(platform::MeshCollider& mesh) {
  std::vector<Vec3> v;
  for (int i = 0; i < 8; ++i) v.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
  mesh.SetMesh(v, {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
}

TEST_F(ClimbJumpTest, TheSearchLeavesOutNonConvexMeshes) {
  MakeCourse({0, 0, -1.0f});
  const auto addMesh = [&](const char* name, float x, bool convex) -> platform::MeshCollider& {
    platform::GameObject& o = world().CreateObject(name);
    o.SetLayer(kLedgeLayer);
    o.GetTransform().SetPosition({x, 1.25f, 1.5f});
    o.GetTransform().SetLocalScale({2.0f, 2.5f, 1.0f});
    auto& mesh = o.AddComponent<platform::MeshCollider>();
    SetCubeMesh(mesh);
    mesh.SetConvex(convex);
    return mesh;
  };
  platform::MeshCollider& hull = addMesh("Hull", -1.5f, true);
  platform::MeshCollider& triangles = addMesh("Triangles", 1.5f, false);
  Step(2);
  const Vec3 forward(0, 0, 1);
  const auto has = [](const std::vector<platform::Collider*>& list, const platform::Collider& c) {
    return std::ranges::find(list, &c) != list.end();
  };
  // The candidates' own volume finds both; the search keeps only the convex one.
  const float r = 3.0f * jump().MaxHorizontalDistance();
  const Vec3 a = Position() + Vec3(0, 1.8f, 0) + forward * r;
  const auto raw = world().Service<platform::PhysicsWorld>().OverlapCapsule(
      a, a - Vec3(0, 3, 0), r, 1 << kLedgeLayer, platform::QueryTriggerInteraction::Collide);
  ASSERT_TRUE(has(raw, hull) && has(raw, triangles));
  const auto list = jump().FoundLedgeToGrab(forward, 1.8f, 1 << kLedgeLayer, nullptr);
  EXPECT_TRUE(has(list, hull));
  EXPECT_FALSE(has(list, triangles));
}

TEST_F(ClimbJumpTest, APointAtExactlyTheWidestAngleIsNotConsidered) {
  MakeCourse({0, 0, 0});
  // A short ledge ahead and to the right: every point on it lies off the jump direction.
  AddWall("Aside", 1.5f, 2.5f, 1.0f, 1.0f, 1.5f);
  Step(2);
  const Vec3 forward(0, 0, 1);
  const Vec3 grab = climbing().GrabPosition();
  const float start = climbing().m_VerticalLinecastStartPoint;
  const int32_t mask = climbing().m_ClimbableMask;
  const auto points = jump().GetTargetPoints(jump().FoundLedgeToGrab(forward, start, mask, nullptr), grab, forward,
                                             Vec3(0.0f));
  ASSERT_FALSE(points.empty());
  float widest = std::numeric_limits<float>::max();
  Vec3 nearest(0.0f);
  for (const Vec3& p : points) {
    const float angle = platform::math::Angle(forward, platform::math::Normalized(Vec3(p.x - grab.x, 0, p.z - grab.z)));
    if (angle < widest) {
      widest = angle;
      nearest = p;
    }
  }
  ASSERT_GT(widest, 10.0f);
  const auto search = [&](float maxAngle) {
    return jump().GetLaunchData(grab, start, jump().NormalJumpParameters, forward, maxAngle, Vec3(0.0f), mask, nullptr);
  };
  EXPECT_FALSE(search(widest).foundSolution) << "the limit itself is outside";
  const game::LaunchData inside = search(widest + 0.01f);
  ASSERT_TRUE(inside.foundSolution);
  EXPECT_EQ(inside.target, nearest);
}

// From the ground the climb jump is taken only where a plain jump would not do: the ledge is
// out of its reach, or there is no room to stand on it. A low ledge (layer 17) reached so is
// the lower kind of jump.
struct GroundJumpCase {
  const char* name;
  float top;
  int layer;
  bool crateOnTop;
  bool climbJump;
  game::ClimbJumpType type;
};
constexpr GroundJumpCase kGroundJumps[] = {
    {"OutOfAPlainJumpsReach", 2.7f, 18, false, true, game::ClimbJumpType::FromGroundToHang},
    {"APlainJumpTakesIt", 1.2f, 18, false, false, game::ClimbJumpType::Noone},
    {"NoRoomToStandOnIt", 1.2f, 18, true, true, game::ClimbJumpType::FromGroundToHang},
    {"ALowLedgeOutOfReach", 1.8f, 17, false, true, game::ClimbJumpType::FromGroundToLower},
};

class GroundJump : public ClimbJumpTest, public ::testing::WithParamInterface<GroundJumpCase> {};

TEST_P(GroundJump, IsTakenOnlyWhereAPlainJumpWouldNotDo) {
  const GroundJumpCase& c = GetParam();
  MakeCourse({0, 0, 0});
  AddWall("Block", 1.5f, c.top, 6.0f, 3.0f, 0.0f, 0.0f, c.layer);
  if (c.crateOnTop) AddBox("Crate", {0, c.top + 0.5f, 2.5f}, {6, 0.8f, 2}, 0);
  Step(5);
  Stick({0, 1});
  Tap(&game::CharacterInputManager::jumpButton);
  const bool entered = StepUntil([&] { return jump().Active; }, 0.3);
  Stick({0, 0});
  ASSERT_EQ(entered, c.climbJump) << Describe();
  if (!c.climbJump) {
    EXPECT_EQ(ActiveName(), "JumpAbility") << "a plain jump instead";
    return;
  }
  EXPECT_EQ(jump().JumpType(), c.type);
  EXPECT_GT(jump().JumpTimeToTarget(), 0.0f) << "a solved flight";
  EXPECT_GT(jump().m_CharacterDesiredVelocity.z, 0.0f);
  EXPECT_GT(jump().m_CharacterDesiredVelocity.y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Ledges, GroundJump, ::testing::ValuesIn(kGroundJumps),
                         [](const auto& info) { return std::string(info.param.name); });

// The hop up aims at the lowest surface in the box cast above the held ledge, or at the cast's
// start when there is none; its apex height above the grab point is clamped to
// [0.2 h, h + 0.5] with h = 1.5, the hop's highest jump.
struct HopUpCase {
  const char* name;
  float surface;  // top of a slab above, or NaN for none
  float grabY;
  float apex;     // expected, worked out by hand
};
constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
// The held ledge's top is 2.5, so the cast starts at 2.5 + 1.5 + 0.3 = 4.3.
constexpr HopUpCase kHopUps[] = {
    {"NothingAbove", kNone, 2.5f, 1.8f},
    {"NothingAboveFromFarBelow", kNone, 1.5f, 2.0f},  // 2.8, clamped to h + 0.5
    {"ASurfaceJustAbove", 2.7f, 2.5f, 0.3f},          // 0.2, clamped to 0.2 h
    {"ASurfaceInBetween", 3.5f, 2.5f, 1.0f},
};

class HopUpApex : public ClimbJumpTest, public ::testing::WithParamInterface<HopUpCase> {};

TEST_P(HopUpApex, AimsAtTheSurfaceAboveWithItsApexClamped) {
  const HopUpCase& c = GetParam();
  MakeCourse({0, 0, 0});
  if (!std::isnan(c.surface)) AddBox("Slab", {0, c.surface - 0.05f, 5.0f}, {2, 0.1f, 2}, kLedgeLayer);
  Step(2);
  const Vec3 top(0, 2.5f, 5.0f);
  const float time = jump().StartHopUp({0, c.grabY, 4.7f}, top, true);
  const float g = -jump().m_Gravity();
  EXPECT_EQ(jump().JumpType(), game::ClimbJumpType::Up);
  EXPECT_NEAR(jump().m_CharacterDesiredVelocity.y, std::sqrt(2.0f * g * c.apex), 1e-3f);
  EXPECT_NEAR(jump().m_CharacterDesiredVelocity.x, 0.0f, 1e-6f);
  EXPECT_NEAR(jump().m_CharacterDesiredVelocity.z, 0.0f, 1e-6f);
  EXPECT_NEAR(time, std::sqrt(2.0f * c.apex / g), 1e-4f) << "the time to the apex";
  EXPECT_TRUE(jump().m_ForceEnterAbility);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, HopUpApex, ::testing::ValuesIn(kHopUps),
                         [](const auto& info) { return std::string(info.param.name); });

// The development drawing: the chosen flight in blue segments from the grab point to the
// target, the hop up's aim as a magenta ray; nothing when it is off.
TEST_F(ClimbJumpTest, TheTrajectoryIsDrawnWhenAskedFor) {
  MakeCourse({0, 0, 0});
  AddWall("Ledge", 1.5f, 2.5f);
  Step(2);
  auto& draw = world().Service<platform::DebugDraw>();
  const Vec3 forward(0, 0, 1);
  const Vec3 grab = climbing().GrabPosition();
  const auto search = [&] {
    draw.Clear();
    return jump().GetLaunchData(grab, climbing().m_VerticalLinecastStartPoint, jump().NormalJumpParameters, forward,
                                jump().m_MaxAngle, Vec3(0.0f), climbing().m_ClimbableMask, nullptr);
  };
  jump().debugTrajectory = false;
  ASSERT_TRUE(search().foundSolution);
  EXPECT_TRUE(draw.Lines().empty());

  jump().debugTrajectory = true;
  jump().m_Resolution = 12;
  const game::LaunchData data = search();
  ASSERT_EQ(draw.Lines().size(), 12u);
  EXPECT_EQ(draw.Lines().front().from, grab);
  EXPECT_NEAR(platform::math::Distance(draw.Lines().back().to, data.target), 0.0f, 1e-3f) << "the flight ends there";
  for (size_t i = 1; i < draw.Lines().size(); ++i) EXPECT_EQ(draw.Lines()[i].from, draw.Lines()[i - 1].to);
  EXPECT_EQ(draw.Lines().front().color.b, 1.0f);
  Step(100);  // 2 s
  EXPECT_EQ(draw.Lines().size(), 12u) << "kept for 3 s";
  Step(60);
  EXPECT_TRUE(draw.Lines().empty());

  draw.Clear();
  jump().StartHopUp({0, 2.4f, 1.3f}, {0, 2.5f, 1.5f}, true);
  ASSERT_EQ(draw.Lines().size(), 1u);
  EXPECT_NEAR(platform::math::Distance(draw.Lines()[0].to, draw.Lines()[0].from - character().GetTransform().Forward()),
              0.0f, 1e-5f);
}

// The ledge climbing catches during a climb jump only late in the planned flight: after 70% of a
// side hop's, 90% of any other's. A short straight-up hop from the ground in front of a ledge
// that is in reach all the way (its top 1.2 to 1.7 above the feet) is planned to take 0.3 s.
struct CatchCase {
  const char* name;
  game::ClimbJumpType type;
  float share;
};
constexpr CatchCase kCatches[] = {
    {"HopRight", game::ClimbJumpType::Right, 0.7f},
    {"HopLeft", game::ClimbJumpType::Left, 0.7f},
    {"HopUp", game::ClimbJumpType::Up, 0.9f},
};

class CatchWindow : public ClimbJumpTest, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(CatchWindow, OpensLateInThePlannedFlight) {
  const CatchCase& c = GetParam();
  constexpr float kPlanned = 0.3f;
  MakeCourse({0, 0, 0.7f});
  AddWall("Wall", 1.0f, 1.7f);
  Step(10);
  ASSERT_TRUE(system().IsGrounded);
  // Straight up, 0.5 high: in the air for about 0.45 s.
  for (game::JumpParameters* p : {&jump().HopRightParameters, &jump().HopLeftParameters, &jump().HopUpParameters}) {
    p->HorizontalSpeed = 0.0f;
    p->m_MaxJumpHeight = 0.5f;
  }
  if (c.type == game::ClimbJumpType::Up) {
    jump().StartHopUp(climbing().GrabPosition(), {0, 1.7f, 1.0f}, false);
  } else {
    jump().StartClimbJump(c.type, {1, 0, 0}, climbing().GrabPosition(), 1.8f, false, nullptr);
  }
  jump().m_JumpTimeToTarget = kPlanned;
  ASSERT_TRUE(StepUntil([&] { return jump().Active; }, 0.1));
  const float entered = jump().AbilityEnterFixedTime;
  ASSERT_TRUE(StepUntil([&] { return Climbing(); }, 0.5)) << Describe();
  const float caught = climbing().AbilityEnterFixedTime;
  EXPECT_GE(caught - entered, c.share * kPlanned - 1e-4f) << "not before the window";
  EXPECT_LE(caught - entered, c.share * kPlanned + 0.03f) << "but as soon as it opens: the ledge was in reach";
}

INSTANTIATE_TEST_SUITE_P(Jumps, CatchWindow, ::testing::ValuesIn(kCatches),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace climbtest
