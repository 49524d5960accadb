// The layer masks the climbing abilities and the character's probes rely on.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "screens/behaviours/LayerMaskManager.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using game::LayerMaskManager;

// Checks the mask constants from three sides: against literal values, layer by layer through
// Contains, and through raycasts at walls placed on chosen layers. The table and the loop fix
// which bits are set; the raycasts then show that the physics queries read those bits as the same
// layer numbers. A change to a layer number therefore has to be made in all three places.
struct MaskCase {
  const char* name;
  int32_t mask;
  int32_t decimal;
  uint32_t hex;
};

// Each value is written twice: the decimal as the signed constant, the hex to show its bits.
// ClimbMask is 262144 + 524288 = 786432, which is bits 18 and 19.
constexpr MaskCase kMasks[] = {
    {"IgnoreOnlyPlayer", LayerMaskManager::IgnoreOnlyPlayer, -32769, 0xFFFF7FFFu},
    {"GroundMask", LayerMaskManager::GroundMask, 16384, 0x00004000u},
    {"ClimbMask", LayerMaskManager::ClimbMask, 786432, 0x000C0000u},
    {"LadderMask", LayerMaskManager::LadderMask, 1048576, 0x00100000u},
    {"LowerClimbMask", LayerMaskManager::LowerClimbMask, 131072, 0x00020000u},
};

TEST(LayerMaskManager, MasksHaveTheirFixedValues) {
  for (const MaskCase& c : kMasks) {
    EXPECT_EQ(c.mask, c.decimal) << c.name;
    // The cast keeps the bit pattern, so -32769 compares as 0xFFFF7FFF: every bit set except bit
    // 15.
    EXPECT_EQ(static_cast<uint32_t>(c.mask), c.hex) << c.name;
  }
  // The climb jump's room-to-grab mask is the union of the three climbable masks.
  EXPECT_EQ(LayerMaskManager::LowerClimbMask | LayerMaskManager::ClimbMask | LayerMaskManager::LadderMask, 0x1E0000);
}

TEST(LayerMaskManager, SelectsExactlyItsLayers) {
  for (int layer = 0; layer < 32; ++layer) {
    EXPECT_EQ(LayerMaskManager::Contains(LayerMaskManager::IgnoreOnlyPlayer, layer), layer != 15) << layer;
    EXPECT_EQ(LayerMaskManager::Contains(LayerMaskManager::ClimbMask, layer), layer == 18 || layer == 19) << layer;
    EXPECT_EQ(LayerMaskManager::Contains(LayerMaskManager::GroundMask, layer), layer == 14) << layer;
    EXPECT_EQ(LayerMaskManager::Contains(LayerMaskManager::LadderMask, layer), layer == 20) << layer;
    EXPECT_EQ(LayerMaskManager::Contains(LayerMaskManager::LowerClimbMask, layer), layer == 17) << layer;
  }
  // Layers outside 0 to 31 are in no mask, even one with nearly all bits set. Shifting a 32-bit
  // value by -1 or 32 would be undefined.
  EXPECT_FALSE(LayerMaskManager::Contains(LayerMaskManager::IgnoreOnlyPlayer, -1));
  EXPECT_FALSE(LayerMaskManager::Contains(LayerMaskManager::IgnoreOnlyPlayer, 32));
}

// The masks mean the same layers to the physics queries as to the table above.
class LayerMaskQueries : public testkit::WorldFixture {
 protected:
  void Wall(const char* name, float z, int layer) {
    platform::GameObject& wall = world().CreateObject(name);
    wall.SetLayer(layer);
    wall.GetTransform().SetPosition({0, 0, z});
    // Wide and thin across the z axis, so the ray from the origin crosses each wall and z alone
    // decides which comes first.
    wall.AddComponent<platform::BoxCollider>().SetSize({4, 4, 0.2f});
  }
  // Gives the object hit by a ray along +z, or null when nothing on the mask's layers is in the
  // way.
  const platform::GameObject* FirstHit(int32_t mask) {
    auto hit = world().Service<platform::PhysicsWorld>().Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, mask);
    return hit ? hit->hitObject.Get() : nullptr;
  }
};

TEST_F(LayerMaskQueries, RaysSeeOnlyTheSelectedLayers) {
  // The player's wall stands nearest, so reaching the ledge behind it shows that the ray passed
  // through layer 15.
  Wall("Player", 1, 15);
  Wall("Ledge", 2, 19);
  Wall("Ladder", 3, 20);
  Wall("Ground", 4, 14);

  const platform::GameObject* hit = FirstHit(LayerMaskManager::IgnoreOnlyPlayer);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Name(), "Ledge");
  hit = FirstHit(LayerMaskManager::LadderMask);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Name(), "Ladder");
  hit = FirstHit(LayerMaskManager::GroundMask);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Name(), "Ground");
  // No wall is on layer 17, so the ray passes all four.
  EXPECT_EQ(FirstHit(LayerMaskManager::LowerClimbMask), nullptr);
}

}  // namespace
