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

// A ball whose size hovers at the boundary between two levels (16 and 24 segments at about 26
// pixels) as a walking camera bobs: once up, it stays up until it is clearly smaller.
TEST(DetailLevelsTest, ASizeHoveringAtABoundaryKeepsItsLevel) {
  struct Step {
    float radius;
    int segments;
  };
  const Step kSteps[] = {{25.5f, 16}, {26.5f, 24}, {25.5f, 24}, {26.5f, 24}, {22.0f, 24},
                         {18.0f, 16}, {20.0f, 16}, {26.5f, 24}, {200.0f, 48}, {150.0f, 48}};
  int level = -1;
  for (const Step& step : kSteps) {
    level = DetailLevels::Choose(step.radius, level);
    EXPECT_EQ(Segments(level), step.segments) << "at " << step.radius << " pixels";
  }
}

TEST(DetailLevelsTest, EachRendererRemembersItsOwnLevel) {
  platform::World world;
  auto& grown = world.CreateObject("Grown").AddComponent<platform::MeshRenderer>(platform::PrimitiveType::Sphere);
  auto& fresh = world.CreateObject("Fresh").AddComponent<platform::MeshRenderer>(platform::PrimitiveType::Sphere);
  DetailLevels levels;
  EXPECT_EQ(Segments(levels.LevelFor(grown, 30.0f)), 24);
  levels.EndFrame();
  EXPECT_EQ(Segments(levels.LevelFor(grown, 25.0f)), 24) << "kept from the frame before";
  EXPECT_EQ(Segments(levels.LevelFor(fresh, 25.0f)), 16) << "another renderer of that size has no history";
}

}  // namespace
