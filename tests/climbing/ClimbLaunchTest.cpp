// The launch solution against the ballistics worked out here independently: a solved launch
// must put the grab point on the target at its flight time, rise to the apex the case expects
// and stay within the parameter set's horizontal speed.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "climbing/ClimbLaunch.h"

namespace {

using game::JumpParameters;
using game::LaunchData;
using platform::Vec3;

constexpr float kG = -9.81f;

enum class Arc { None, Low, High };

struct SolveCase {
  const char* name;
  Vec3 offset;  // target - start
  Arc arc;
  float apex;   // expected apex above the start for a solution
};

// Parameters: apex between 0.5 and 1.5, at most 6 m/s horizontally.
const SolveCase kSolveCases[] = {
    {"above the highest apex", {0, 2.0f, 1.0f}, Arc::None, 0},
    {"just above the highest apex", {0, 1.51f, 0.5f}, Arc::None, 0},
    {"low arc is quick enough", {0, 1.0f, 2.0f}, Arc::Low, 1.0f},
    {"low arc too fast, high arc used", {3.0f, 1.0f, 0}, Arc::High, 1.5f},
    {"even the high arc too fast", {0, 1.0f, 6.0f}, Arc::None, 0},
    {"below: low arc rises the minimum", {1.2f, -1.0f, 1.6f}, Arc::Low, 0.5f},
    {"below and far: high arc", {0, -1.0f, 5.5f}, Arc::High, 1.5f},
    {"level: low arc at the minimum", {0, 0.0f, 1.0f}, Arc::Low, 0.5f},
    {"at the highest apex exactly", {0, 1.5f, 1.0f}, Arc::High, 1.5f},
};

class Solve : public ::testing::TestWithParam<SolveCase> {};

TEST_P(Solve, MatchesTheBallistics) {
  const SolveCase& c = GetParam();
  const JumpParameters p("", 0.5f, 1.5f, 6.0f);
  const Vec3 start(2.0f, 1.0f, -3.0f);
  const Vec3 target = start + c.offset;
  const LaunchData data = game::launch::Solve(start, target, p, kG);
  EXPECT_EQ(data.target, target);
  if (c.arc == Arc::None) {
    EXPECT_FALSE(data.foundSolution);
    EXPECT_EQ(data.timeToTarget, -1.0f);
    EXPECT_EQ(data.initialVelocity, Vec3(0.0f));
    return;
  }
  ASSERT_TRUE(data.foundSolution);
  const Vec3 v = data.initialVelocity;
  EXPECT_NEAR(v.y * v.y / (-2.0f * kG), c.apex, 1e-4f) << "apex";
  // Coming down through the target's height: the later root of v t + g t^2 / 2 = dy.
  const float t = (v.y + std::sqrt(v.y * v.y + 2.0f * kG * c.offset.y)) / -kG;
  EXPECT_NEAR(data.timeToTarget, t, 1e-3f);  // the root is ill-conditioned at the apex
  const Vec3 reached = start + v * t + Vec3(0, 0.5f * kG * t * t, 0);
  EXPECT_NEAR(reached.x, target.x, 1e-3f);
  EXPECT_NEAR(reached.y, target.y, 1e-3f);
  EXPECT_NEAR(reached.z, target.z, 1e-3f);
  EXPECT_LE(std::hypot(v.x, v.z), p.HorizontalSpeed + 1e-4f);
  EXPECT_EQ(game::launch::PointOnPath(start, v, t, kG).y, reached.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, Solve, ::testing::ValuesIn(kSolveCases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(Solve, NoDownwardGravityHasNoArc) {
  const JumpParameters p("", 0.5f, 1.5f, 6.0f);
  for (float g : {0.0f, 9.81f}) {
    const LaunchData data = game::launch::Solve(Vec3(0), Vec3(0, 0.5f, 1), p, g);
    EXPECT_FALSE(data.foundSolution) << g;
    EXPECT_EQ(data.initialVelocity, Vec3(0.0f)) << g;
  }
}

TEST(FixedLaunch, UsesTheSetsSpeedsWithoutTarget) {
  const JumpParameters p("Climb Down.Jump Back End", 0.5f, 1.0f, 6.0f);
  EXPECT_NEAR(p.VerticalSpeed(kG), std::sqrt(2.0f * 9.81f * 1.0f), 1e-5f);
  const LaunchData data = game::launch::FixedLaunch(p, Vec3(0, 0, -1), kG);
  EXPECT_FALSE(data.foundSolution);
  EXPECT_EQ(data.timeToTarget, 0.0f);
  EXPECT_EQ(data.target, Vec3(0.0f));
  EXPECT_NEAR(data.initialVelocity.z, -6.0f, 1e-5f);
  EXPECT_NEAR(data.initialVelocity.y, p.VerticalSpeed(kG), 1e-5f);
  // The flat-ground range is time of flight times horizontal speed.
  const float u = 7.0f, vy = std::sqrt(2.0f * 9.81f * 1.4f);
  EXPECT_NEAR(game::launch::MaxHorizontalDistance(u, vy, kG), u * (2.0f * vy / 9.81f), 1e-3f);
}

struct ChooseCase {
  const char* name;
  std::vector<Vec3> targets;
  size_t expected;
};

// From the origin, jumping along +z.
const ChooseCase kChooseCases[] = {
    {"highest wins", {{0, 1, 2}, {0, 1.5f, 2}, {0, 1.2f, 2}}, 1},
    {"equal height keeps the earlier", {{1, 1, 2}, {-1, 1, 2}}, 0},
    {"within 0.2 and more in line wins", {{2, 1.1f, 1}, {0, 1.0f, 2}}, 1},
    {"0.25 lower is out however in line", {{2, 1.25f, 1}, {0, 1.0f, 2}}, 0},
    {"in line but the first highest was already best", {{0, 1, 2}, {0, 1, 3}}, 0},
};

class ChooseBest : public ::testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseBest, PicksHighestThenMostInLine) {
  const ChooseCase& c = GetParam();
  std::vector<LaunchData> all;
  for (const Vec3& t : c.targets) all.emplace_back(Vec3(0), t, 1.0f, true);
  const LaunchData& best = game::launch::ChooseBest(Vec3(0), all, Vec3(0, 0, 1));
  EXPECT_EQ(&best, &all[c.expected]);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChooseBest, ::testing::ValuesIn(kChooseCases));

}  // namespace
