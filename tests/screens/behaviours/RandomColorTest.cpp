// RandomColor: a colour of the list, picked with the World's seeded generator.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "platform/graphics/Light.h"
#include "platform/core/World.h"
#include "screens/behaviours/RandomColor.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using platform::Color;

// Runs the component in short-lived Worlds that differ only in their seed, then reads the light's
// colour back after one frame. Trying a fixed range of seeds shows that each list entry can come
// up, without the result varying between runs. The empty list is tested on the fixture's World
// instead, because that check reads the log.
const std::vector<Color> kColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};

/// The index of the colour the light got in a fresh World with `seed`, or -1.
int PickedIndex(uint64_t seed) {
  platform::World world(platform::WorldOptions{seed, nullptr});
  platform::GameObject& lamp = world.CreateObject("Lamp");
  auto& light = lamp.AddComponent<platform::Light>();
  // A grey that is not in the list, so a light left untouched yields -1 rather than passing for a
  // pick.
  light.SetColor({0.5f, 0.5f, 0.5f, 1});
  auto& random = lamp.AddComponent<game::RandomColor>();
  random.light = light;
  random.colorList = kColors;
  world.StepFrames(1);
  for (size_t i = 0; i < kColors.size(); ++i) {
    // Exact comparison works because the pick is expected to be an unchanged list entry.
    if (light.GetColor() == kColors[i]) return static_cast<int>(i);
  }
  return -1;
}

TEST(RandomColor, EveryColourOfTheListCanBePickedAndSeedsRepeat) {
  std::set<int> picked;
  for (uint64_t seed = 0; seed < 40; ++seed) {
    const int index = PickedIndex(seed);
    ASSERT_NE(index, -1) << "seed " << seed << " gave a colour outside the list";
    picked.insert(index);
  }
  EXPECT_EQ(picked, (std::set<int>{0, 1, 2}));
  // Each call builds its own World, so nothing but the seed can make the two picks agree.
  EXPECT_EQ(PickedIndex(7), PickedIndex(7));
}

class RandomColorContent : public testkit::WorldFixture {};

TEST_F(RandomColorContent, EmptyListIsAnErrorAndLeavesTheLight) {
  platform::GameObject& lamp = world().CreateObject("Lamp");
  auto& light = lamp.AddComponent<platform::Light>();
  const Color before = light.GetColor();
  lamp.AddComponent<game::RandomColor>().light = light;
  Frames(1);
  EXPECT_EQ(light.GetColor(), before);
  EXPECT_TRUE(log().Contains("RandomColor on 'Lamp' has an empty colorList"));
  // Exactly one error, so an extra message of that level would also fail.
  EXPECT_EQ(log().Count(platform::LogLevel::Error), 1u);
}

}  // namespace
