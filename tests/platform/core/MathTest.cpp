// The shared easing helper: the third-order spring must follow the exact critically damped
// motion, never pass its target, and agree between its float and vector forms.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/core/Math.h"

namespace {

using platform::Vec3;
namespace math = platform::math;

struct DampCase {
  float from;
  float to;
  float smoothTime;
  float step;
  float duration;
};

/// The exact motion of a critically damped spring released at rest: x(t) = to + (from - to)(1 + wt)e^-wt.
float ExactDamp(const DampCase& c, float t) {
  const float w = 2.0f / c.smoothTime;
  return c.to + (c.from - c.to) * (1.0f + w * t) * std::exp(-w * t);
}

constexpr DampCase kCases[] = {
    {0.0f, 1.0f, 1.0f, 0.02f, 0.5f},   {0.0f, 1.0f, 1.0f, 0.02f, 3.0f},  {5.0f, -3.0f, 0.6f, 0.02f, 0.6f},
    {60.0f, 40.0f, 1.0f, 1.0f / 60.0f, 2.0f}, {1.0f, 0.0f, 0.1f, 0.02f, 0.1f}, {2.0f, 2.0f, 0.3f, 0.02f, 1.0f},
};

std::ostream& operator<<(std::ostream& out, const DampCase& c) {
  return out << c.from << " to " << c.to << " over " << c.smoothTime << " s, steps of " << c.step << " s for "
             << c.duration << " s";
}

class SmoothDampTest : public ::testing::TestWithParam<DampCase> {};

TEST_P(SmoothDampTest, FollowsTheCriticallyDampedSpringWithoutPassingTheTarget) {
  const DampCase c = GetParam();
  float x = c.from;
  float velocity = 0.0f;
  Vec3 v3(c.from, -c.from, 0.0f);
  Vec3 velocity3(0.0f);
  const int steps = static_cast<int>(std::lround(c.duration / c.step));
  const float span = std::abs(c.to - c.from);
  for (int i = 1; i <= steps; ++i) {
    x = math::SmoothDamp(x, c.to, velocity, c.smoothTime, c.step);
    v3 = math::SmoothDamp(v3, Vec3(c.to, -c.to, 0.0f), velocity3, c.smoothTime, c.step);
    // Never beyond the target, seen from the start.
    EXPECT_GE((x - c.to) * (c.from - c.to), -1e-6f) << "step " << i;
    EXPECT_NEAR(x, ExactDamp(c, i * c.step), 0.01f * span + 1e-5f) << "step " << i;
    EXPECT_NEAR(v3.x, x, 1e-4f * (1.0f + span));
    EXPECT_NEAR(v3.y, -x, 1e-4f * (1.0f + span));
    EXPECT_EQ(v3.z, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SmoothDampTest, ::testing::ValuesIn(kCases));

TEST(SmoothDamp, AStepThatWouldPassTheTargetStopsOnItAtRest) {
  float velocity = 50.0f;  // rushing toward the target
  EXPECT_EQ(math::SmoothDamp(0.9f, 1.0f, velocity, 0.05f, 0.1f), 1.0f);
  EXPECT_EQ(velocity, 0.0f);
  Vec3 velocity3(50.0f, 0.0f, 0.0f);
  EXPECT_EQ(math::SmoothDamp(Vec3(0.9f, 0, 0), Vec3(1, 0, 0), velocity3, 0.05f, 0.1f), Vec3(1, 0, 0));
  EXPECT_EQ(velocity3, Vec3(0.0f));
}

}  // namespace
