// Running into a box of every height from a step to a wall, from several angles: the character
// must always stay in the hands of an ability that moves it. It steps over, or it is blocked
// and walks away when the input turns back, or it falls; it never stands without an ability
// (which ignores all input for good).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "tests/testkit/CharacterFixture.h"

namespace {

/// Longest a character may be without an active ability, seconds.
constexpr double kMaxIdle = 0.5;
/// The box's near face, z.
constexpr float kFace = 1.5f;

class ObstacleApproachTest : public testkit::CharacterFixture, public ::testing::WithParamInterface<int> {
 protected:
  float Height() const { return 0.01f * static_cast<float>(GetParam()); }

  /// From `start` units back of the spawn, at `angle` degrees off square, into the box.
  void Approach(float start, float angle);

  /// Run with `stick` held for `seconds`; the longest stretch without an ability, seconds.
  double Run(const Vec2& stick, double seconds) {
    double idle = 0.0;
    double longest = 0.0;
    const int frames = static_cast<int>(seconds / kStep + 0.5);
    for (int i = 0; i < frames; ++i) {
      Stick(stick);
      Step();
      idle = system().ActiveAbility() ? 0.0 : idle + kStep;
      longest = std::max(longest, idle);
    }
    return longest;
  }
};

TEST_P(ObstacleApproachTest, NeverLeftWithoutAnAbilityThatMovesIt) {
  // From a standstill close by, from a walk and from a run, square on and at an angle.
  for (const float start : {0.0f, 0.7f, 1.9f, 3.3f}) {
    for (const float angle : {0.0f, 15.0f, 30.0f, 45.0f, 60.0f}) {
      Approach(start, angle);
      if (HasFatalFailure()) return;
    }
  }
}

void ObstacleApproachTest::Approach(float start, float angle) {
  m_world = std::make_unique<platform::World>();
  ASSERT_TRUE(app::PrepareWorld(world(), HAKONIWA_CONTENT_DIR).Ok());
  MakeCourse({0, 0, -start});
  AddBox("Box", {0, 0.5f * Height(), kFace + 1.0f}, {8, Height(), 2});
  Step(5);
  const std::string where = "box " + std::to_string(Height()) + " high, from " + std::to_string(start) + " back, " +
                            std::to_string(angle) + " degrees";
  const float rad = angle * platform::math::kDeg2Rad;
  const Vec2 toward(std::sin(rad), std::cos(rad));

  const double idleFor = Run(toward, 2.0 + start / 4.0);
  EXPECT_LE(idleFor, kMaxIdle) << where << ": left without an ability in " << ActiveName();
  if (Position().z > kFace) return;  // stepped over or onto it

  // Blocked: input back the way it came takes it away from the box.
  const float before = Position().z;
  EXPECT_LE(Run(-toward, 1.5), kMaxIdle) << where << ": left without an ability walking away";
  EXPECT_LT(Position().z, before - 0.5f) << where << ": did not walk away (" << ActiveName() << ")";
}

INSTANTIATE_TEST_SUITE_P(HeightsInHundredths, ObstacleApproachTest, ::testing::Range(20, 61),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
