#include "platform/render/DetailLevels.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/graphics/MeshRenderer.h"

namespace {

using platform::render::DetailLevels;

// How far (pixels) a regular polygon of `segments` sides inscribed in a circle of `radius`
// pixels lies inside it at the middle of a side.
float OutlineError(float radius, int segments) {
  return radius * (1.0f - std::cos(platform::math::kPi / static_cast<float>(segments)));
}

int Segments(int level) { return DetailLevels::kSegments[static_cast<size_t>(level)]; }

TEST(DetailLevelsTest, EachSizeGetsTheCoarsestLevelThatKeepsItsOutlineWithinTheTolerance) {
  const int top = DetailLevels::kLevelCount - 1;
  for (float radius = 0.25f; radius < 2000.0f; radius *= 1.03f) {
    const int level = DetailLevels::Choose(radius, -1);
    ASSERT_GE(level, 0);
    ASSERT_LE(level, top);
    if (level < top) {
      EXPECT_LE(OutlineError(radius, Segments(level)), DetailLevels::kTolerancePixels + 1e-4f) << "radius " << radius;
    }
    if (level > 0) {
      EXPECT_GT(OutlineError(radius, Segments(level - 1)), DetailLevels::kTolerancePixels) << "radius " << radius;
    }
  }
  EXPECT_EQ(DetailLevels::Choose(0.0f, -1), 0);
  EXPECT_EQ(DetailLevels::Choose(1e6f, -1), top) << "the finest level caps what any size gets";
}

// A ball whose size hovers at the boundary between two levels (16 and 24 segments at about 52
// tolerances of radius) as a walking camera bobs: once up, it stays up until it is clearly
// smaller. Radii are in tolerances: the boundaries scale with it.
TEST(DetailLevelsTest, ASizeHoveringAtABoundaryKeepsItsLevel) {
  struct Step {
    float radius;
    int segments;
  };
  const Step kSteps[] = {{51.0f, 16}, {53.0f, 24}, {51.0f, 24}, {53.0f, 24}, {44.0f, 24},
                         {36.0f, 16}, {40.0f, 16}, {53.0f, 24}, {400.0f, 48}, {300.0f, 48}};
  int level = -1;
  for (const Step& step : kSteps) {
    level = DetailLevels::Choose(step.radius * DetailLevels::kTolerancePixels, level);
    EXPECT_EQ(Segments(level), step.segments) << "at " << step.radius << " tolerances";
  }
}

TEST(DetailLevelsTest, EachRendererRemembersItsOwnLevel) {
  platform::World world;
  auto& grown = world.CreateObject("Grown").AddComponent<platform::MeshRenderer>(platform::PrimitiveType::Sphere);
  auto& fresh = world.CreateObject("Fresh").AddComponent<platform::MeshRenderer>(platform::PrimitiveType::Sphere);
  DetailLevels levels;
  const float tolerance = DetailLevels::kTolerancePixels;
  EXPECT_EQ(Segments(levels.LevelFor(grown, 60.0f * tolerance)), 24);
  levels.EndFrame();
  EXPECT_EQ(Segments(levels.LevelFor(grown, 50.0f * tolerance)), 24) << "kept from the frame before";
  EXPECT_EQ(Segments(levels.LevelFor(fresh, 50.0f * tolerance)), 16) << "another renderer of that size has no history";
}

}  // namespace
