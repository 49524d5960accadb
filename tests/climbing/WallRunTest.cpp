// Wall runs played through: run walls on their layer along +z beside the character's lane
// (x = 0), the character steered only by stick and button taps, or placed in the air beside a
// wall with a given vertical speed. The geometry's free functions are checked by tables.

#include <gtest/gtest.h>

#include <cmath>

#include "character/FallAbility.h"
#include "climbing/ClimbJump.h"
#include "climbing/WallRun.h"
#include "tests/climbing/ClimbFixture.h"

namespace climbtest {
namespace {

using game::WallDirection;
using platform::Vec3;

// --- Geometry ---------------------------------------------------------------------------------

struct BendCase {
  Vec3 ahead;
  Vec3 behind;
  bool flat;
};
// The middle hit's normal is +x; the others lean away from it.
constexpr BendCase kBendCases[] = {
    {{1, 0, 0}, {1, 0, 0}, true},
    {{0.866f, 0, 0.5f}, {1, 0, 0}, true},         // 30 degrees ahead
    {{1, 0, 0}, {0.8f, 0, 0.6f}, false},          // a dot of exactly 0.8 behind is too much
    {{0.8f, 0, -0.6f}, {1, 0, 0}, false},         // ... and ahead
    {{0.707f, 0, 0.707f}, {0.707f, 0, -0.707f}, false},
    {{0.82f, 0.57f, 0}, {1, 0, 0}, true},         // tilted 35 degrees up still counts as flat
};

class RunWallBend : public ::testing::TestWithParam<BendCase> {};

TEST_P(RunWallBend, IsFlatWhileBothNormalsAgreeWithTheMiddleByMoreThanPointEight) {
  const BendCase c = GetParam();
  EXPECT_EQ(game::wallrun::IsFlatWall({1, 0, 0}, c.ahead, c.behind), c.flat);
}

INSTANTIATE_TEST_SUITE_P(Normals, RunWallBend, ::testing::ValuesIn(kBendCases));

TEST(WallRunGeometry, RunsAlongTheWallWithTheWallOnItsSide) {
  struct Case {
    Vec3 normal;
    WallDirection side;
    float yaw;
  };
  constexpr Case kCases[] = {
      {{1, 0, 0}, WallDirection::Left, 0.0f},     // wall at -x, on the left of a run along +z
      {{-1, 0, 0}, WallDirection::Right, 0.0f},   // wall at +x, on the right
      {{0, 0, -1}, WallDirection::Left, 90.0f},   // wall ahead at +z: run along +x
      {{0, 0, -1}, WallDirection::Right, 270.0f},  // ... or along -x
  };
  for (const Case& c : kCases) {
    const float yaw = game::wallrun::RunYaw(c.normal, c.side);
    EXPECT_NEAR(std::remainder(yaw - c.yaw, 360.0f), 0.0f, 1e-3f) << c.normal.x << " " << c.normal.z;
  }
  EXPECT_EQ(game::wallrun::SideForHop(game::ClimbJumpType::Right), WallDirection::Left);
  EXPECT_EQ(game::wallrun::SideForHop(game::ClimbJumpType::Left), WallDirection::Right);
  for (game::ClimbJumpType t : {game::ClimbJumpType::Up, game::ClimbJumpType::Back,
                                game::ClimbJumpType::FromGroundToHang, game::ClimbJumpType::Drop}) {
    EXPECT_FALSE(game::wallrun::SideForHop(t).has_value());
  }
  // Nearer than the run distance: pushed out; at it: held; farther: left to the pull.
  EXPECT_EQ(game::wallrun::PushedOutLocal({0.3f, 1, 0.2f}, 0.65f), Vec3(0.3f, 1, 0.65f));
  EXPECT_EQ(game::wallrun::PushedOutLocal({0, 0, 0.652f}, 0.65f), Vec3(0, 0, 0.65f));
  EXPECT_FALSE(game::wallrun::PushedOutLocal({0, 0, 0.9f}, 0.65f).has_value());
}

// --- Played through ---------------------------------------------------------------------------

class WallRunCourse : public ClimbFixture {
 protected:
  static constexpr int kRunWallLayer = 25;
  /// Distance of a run wall's face from the lane.
  static constexpr float kWallDistance = 0.9f;

  game::WallRun& run() { return ability<game::WallRun>(); }
  game::ClimbJump& climbJump() { return ability<game::ClimbJump>(); }
  bool Running() { return IsActive<game::WallRun>(); }
  std::string Where() { return (Running() ? std::string("wall run") : ActiveName()) + ": " + Describe(); }

  /// A run wall 0.5 thick along z from z0 to z1, its face kWallDistance from the lane on the
  /// left (side -1) or the right (side 1), from the ground to `top`.
  platform::GameObject& AddRunWall(float side, float z0, float z1, float top = 6.0f) {
    const float x = side * (kWallDistance + 0.25f);
    return AddBox("RunWall", {x, 0.5f * top, 0.5f * (z0 + z1)}, {0.5f, top, z1 - z0}, kRunWallLayer);
  }
  /// Run along the lane (from z = -4) for `runUp` seconds and jump.
  void RunAndJump(double runUp = 0.4) {
    Step(5);
    Stick({0, 1});
    StepSecondsOf(runUp);
    Tap(&game::CharacterInputManager::jumpButton);
  }
  /// Whether a run starts at some step within `seconds`.
  bool RunStartsWithin(double seconds) {
    return StepUntil([this] { return Running(); }, seconds);
  }
};

TEST_F(WallRunCourse, TheTemplateCarriesThePresetAndTheLayer) {
  MakeCourse();
  const game::WallRun& onTemplate = run();
  ExpectAbilityPreset(onTemplate);
  EXPECT_EQ(onTemplate.m_WallMask, 1 << kRunWallLayer);
  EXPECT_EQ(onTemplate.m_ClimbJump.Get(), &climbJump()) << "found beside it at creation";
}

struct SideCase {
  bool left;
  bool right;
  WallDirection side;
  const char* state;
};
constexpr SideCase kSideCases[] = {
    {true, false, WallDirection::Left, "Wall Run Left"},
    {false, true, WallDirection::Right, "Wall Run Right"},
    {true, true, WallDirection::Left, "Wall Run Left"},  // walls on both sides: the left one
};

class WallRunSide : public WallRunCourse, public ::testing::WithParamInterface<SideCase> {};

TEST_P(WallRunSide, AJumpAlongAWallRunsOnItHeldAtTheRunDistance) {
  const SideCase c = GetParam();
  MakeCourse({0, 0, -4});
  if (c.left) AddRunWall(-1, -6, 8);
  if (c.right) AddRunWall(1, -6, 8);
  RunAndJump();
  ASSERT_TRUE(RunStartsWithin(0.2)) << Where();
  EXPECT_EQ(run().wallDirection, c.side);
  const float start = Position().z;
  StepSecondsOf(0.4);
  ASSERT_TRUE(Running()) << Where();
  EXPECT_TRUE(InState(c.state)) << Where();
  const float sign = c.side == WallDirection::Left ? -1.0f : 1.0f;
  EXPECT_NEAR(Position().x, sign * (kWallDistance - 0.65f), 0.01f) << "held 0.65 from the wall";
  EXPECT_NEAR(std::remainder(Yaw(), 360.0f), 0.0f, 2.0f) << "running along the wall";
  EXPECT_GT(Position().y, 0.7f) << "rising along the wall";
  EXPECT_GT(Position().z - start, 1.5f) << "carried along it";
}

INSTANTIATE_TEST_SUITE_P(Walls, WallRunSide, ::testing::ValuesIn(kSideCases));

enum class Beside { StraightWall, BentWall, KneeHighSlab };
struct StartCase {
  const char* name;
  Beside beside;
  float height;  // of the feet when placed
  float verticalSpeed;
  bool runs;
};
constexpr StartCase kStartCases[] = {
    {"RisingBesideAWall", Beside::StraightWall, 1.0f, 3.0f, true},
    {"RisingTooSlowly", Beside::StraightWall, 1.0f, 0.5f, false},
    {"FallingPastTheWall", Beside::StraightWall, 4.0f, -1.0f, false},
    {"RisingWhereTheWallBends", Beside::BentWall, 1.0f, 3.0f, false},
    // A slab at knee height on the same layer (a low ceiling to crawl under) is no wall.
    {"RisingBesideAKneeHighSlab", Beside::KneeHighSlab, 0.6f, 4.0f, false},
};

class WallRunStart : public WallRunCourse, public ::testing::WithParamInterface<StartCase> {
 protected:
  void Build(Beside beside) {
    switch (beside) {
      case Beside::StraightWall: AddRunWall(-1, -5, 5); break;
      case Beside::BentWall: {
        // Straight up to z = 0.2, then turning 45 degrees in towards the lane: the cast half a
        // metre ahead meets a face whose normal differs from the middle one's by 45 degrees.
        AddRunWall(-1, -5, 0.2f);
        const float s = std::sqrt(0.5f);
        const Vec3 along{s, 0, s};
        const Vec3 normal{s, 0, -s};
        const Vec3 start{-kWallDistance, 0, 0.2f};
        platform::GameObject& turned =
            AddBox("Turned", start + along * 1.5f - normal * 0.25f + Vec3(0, 3, 0), {0.5f, 6, 3}, kRunWallLayer);
        turned.GetTransform().SetEulerAngles({0, 45, 0});
        break;
      }
      case Beside::KneeHighSlab: AddBox("Slab", {-kWallDistance - 1.5f, 0.8f, 0}, {3, 0.4f, 4}, kRunWallLayer); break;
    }
  }
};

TEST_P(WallRunStart, StartsOnlyRisingBesideAFlatWallAsTallAsTheCharacter) {
  const StartCase c = GetParam();
  MakeCourse({0, 0, -10});
  Build(c.beside);
  Step(5);
  PlaceAt({0, c.height, 0});
  body().SetVelocity({0, c.verticalSpeed, 0});
  const bool ran = RunStartsWithin(c.verticalSpeed < 0 ? 1.5 : 0.4);
  EXPECT_EQ(ran, c.runs) << Where();
  if (!c.runs && c.verticalSpeed < 0) {
    EXPECT_TRUE(system().IsGrounded) << "fell all the way past it: " << Where();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WallRunStart, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// The Playground's low ceilings share the run walls' layer: a jump beside either of them, at
// each of its faces, with the feet level with the slab, stays a jump.
TEST_F(WallRunCourse, ThePlaygroundsCeilingsNeverStartARun) {
  LoadPlayground();
  for (const char* name : {"LowCeiling", "CrouchPassage"}) {
    platform::GameObject* slab = world().Find(name);
    ASSERT_NE(slab, nullptr) << name;
    ASSERT_EQ(slab->Layer(), kRunWallLayer) << name;
    const Vec3 c = slab->GetTransform().Position();
    const Vec3 half = slab->GetTransform().LocalScale() * 0.5f;
    // Beside each side face, facing along it; then beside each end face, facing along it.
    const struct { Vec3 at; float yaw; } kSpots[] = {
        {{c.x - half.x - 0.7f, 0, c.z}, 0.0f}, {{c.x + half.x + 0.7f, 0, c.z}, 0.0f},
        {{c.x, 0, c.z - half.z - 0.7f}, 90.0f}, {{c.x, 0, c.z + half.z + 0.7f}, 90.0f}};
    for (const auto& spot : kSpots) {
      PlaceAt(spot.at + Vec3(0, c.y - 0.2f, 0), spot.yaw);
      body().SetVelocity({0, 4, 0});
      EXPECT_FALSE(RunStartsWithin(0.4)) << name << " " << Where();
      PlaceAt({0, 0, 0});
      StepSecondsOf(0.3);
    }
  }
}

TEST_F(WallRunCourse, EndsWhenItsStateHasPlayedLeapingOnWithTheRunsSpeed) {
  MakeCourse({0, 0, -4});
  AddRunWall(-1, -6, 1);
  RunAndJump();
  ASSERT_TRUE(RunStartsWithin(0.2)) << Where();
  ASSERT_TRUE(StepUntil([this] { return !Running(); }, 1.5)) << Where();
  const Vec3 v = body().Velocity();
  EXPECT_GT(v.z, 4.0f) << "leaves the wall with the run's speed";
  EXPECT_LT(v.y, 1.0f) << "not rising: no second run starts at once";
  const float leftAt = Position().z;
  EXPECT_TRUE(StepUntil([this] { return IsActive<game::FallAbility>(); }, 0.1)) << Where();
  ASSERT_TRUE(StepUntil([this] { return system().IsGrounded; }, 1.5)) << Where();
  EXPECT_FALSE(Running());
  EXPECT_GT(Position().z - leftAt, 0.8f) << "carried on through the air";
}

struct GrabCase {
  float side;
  const char* state;
};
constexpr GrabCase kGrabCases[] = {
    {-1.0f, "Climb Left.Hop End"},
    {1.0f, "Climb Right.Hop End"},
};

class WallRunGrab : public WallRunCourse, public ::testing::WithParamInterface<GrabCase> {};

TEST_P(WallRunGrab, ALedgeAheadIsCaughtFromTheRunOnTheWallsSide) {
  const GrabCase c = GetParam();
  MakeCourse({0, 0, -4});
  AddRunWall(c.side, -6, 1);
  AddWall("Ledge", 2.3f, 2.6f, 1.7f, 2.0f);
  RunAndJump();
  ASSERT_TRUE(RunStartsWithin(0.2)) << Where();
  ASSERT_TRUE(StepUntil([this] { return Climbing(); }, 1.5)) << Where();
  Stick({0, 0});
  EXPECT_EQ(system().LastAbility.Get(), &run()) << "caught straight out of the run";
  EXPECT_EQ(climbing().startState, c.state) << Where();
  SettleOnLedge();
  EXPECT_TRUE(InState("Climb.Braced Idle")) << Where();
  EXPECT_NEAR(Position().y, 1.1f, 0.05f) << "braced 1.5 below the top";
  EXPECT_NEAR(Position().z, 2.0f, 0.05f) << "0.3 off the face";
}

INSTANTIATE_TEST_SUITE_P(Sides, WallRunGrab, ::testing::ValuesIn(kGrabCases));

// A climb jump: only a sideways hop runs on a wall, the one straight ahead, with the wall on
// the side the hop leaves from.
struct HopCase {
  const char* name;
  game::ClimbJumpType type;
  bool wallAhead;  // else a wall on the left
  bool runs;
  WallDirection side;
};
constexpr HopCase kHopCases[] = {
    {"HopRightAtAWallAhead", game::ClimbJumpType::Right, true, true, WallDirection::Left},
    {"HopLeftAtAWallAhead", game::ClimbJumpType::Left, true, true, WallDirection::Right},
    {"HopUpBesideAWall", game::ClimbJumpType::Up, false, false, WallDirection::Left},
    {"JumpBackBesideAWall", game::ClimbJumpType::Back, false, false, WallDirection::Left},
};

class WallRunFromHop : public WallRunCourse, public ::testing::WithParamInterface<HopCase> {};

TEST_P(WallRunFromHop, OnlyASidewaysHopRunsOnTheWallAheadFromTheOtherSide) {
  const HopCase c = GetParam();
  MakeCourse({0, 0, -10});
  if (c.wallAhead) {
    AddBox("WallAhead", {0, 3, kWallDistance + 0.25f}, {8, 6, 0.5f}, kRunWallLayer);
  } else {
    AddRunWall(-1, -5, 5);
  }
  Step(5);
  PlaceAt({0, 1.5f, 0});
  Step();
  const platform::Transform& self = character().GetTransform();
  const Vec3 grab = self.Position() + Vec3(0, 1.8f, 0);
  switch (c.type) {
    case game::ClimbJumpType::Up: climbJump().StartHopUp(grab, grab, false); break;
    case game::ClimbJumpType::Right: climbJump().StartClimbJump(c.type, self.Right(), grab, 1.8f, false, nullptr); break;
    case game::ClimbJumpType::Left: climbJump().StartClimbJump(c.type, -self.Right(), grab, 1.8f, false, nullptr); break;
    default: climbJump().StartClimbJump(c.type, -self.Forward(), grab, 1.8f, false, nullptr); break;
  }
  ASSERT_TRUE(StepUntil([this] { return IsActive<game::ClimbJump>() || Running(); }, 0.1)) << Where();
  EXPECT_EQ(RunStartsWithin(0.3), c.runs) << Where();
  if (c.runs) {
    EXPECT_EQ(run().wallDirection, c.side);
    StepSecondsOf(0.6);
    // Turned to run along the wall ahead, in the hop's direction, at the run distance.
    EXPECT_NEAR(std::remainder(Yaw() - (c.type == game::ClimbJumpType::Right ? 90.0f : -90.0f), 360.0f), 0.0f, 5.0f)
        << Where();
    EXPECT_NEAR(Position().z, kWallDistance - 0.65f, 0.01f) << Where();
  }
}

INSTANTIATE_TEST_SUITE_P(Hops, WallRunFromHop, ::testing::ValuesIn(kHopCases),
                         [](const ::testing::TestParamInfo<HopCase>& info) { return info.param.name; });

}  // namespace
}  // namespace climbtest
