// The ledge search and the room test on small courses: the character is put in front of a wall
// in the air and the search is asked directly, as the ability asks it while the character falls
// or jumps. Each case says what a stage author would see: grabbed here, refused there.

#include <gtest/gtest.h>

#include "climbing/LadderAbility.h"
#include "platform/content/Resources.h"
#include "tests/climbing/ClimbFixture.h"

namespace climbtest {
namespace {

using platform::Vec3;

class LedgeSearch : public ClimbFixture {
 protected:
  void SetUp() override { MakeCourse({0, 0, -3}); }
  /// Put the character at `position` facing +z and ask the search for a ledge to grab.
  bool FindsLedgeFrom(const Vec3& position) {
    PlaceAt(position);
    return climbing().HasFoundLedge(climbing().frontHit, false);
  }
};

TEST_F(LedgeSearch, FindsTheWallFaceAndTheTopOfTheSameObject) {
  AddWall("Wall", 1.0f, 2.5f);
  ASSERT_TRUE(FindsLedgeFrom({0, 1.0f, 0.5f}));
  EXPECT_NEAR(climbing().frontHit.point.z, 1.0f, 1e-3f);
  EXPECT_NEAR(climbing().frontHit.normal.z, -1.0f, 1e-3f);
  EXPECT_NEAR(climbing().topHit.point.y, 2.5f, 1e-3f);
  EXPECT_GT(climbing().topHit.point.z, 1.0f) << "the top hit lies on the top, beyond the face";
  // The pose for these hits: oz out from the wall, oy below the top, facing into the wall.
  const Vec3 pose = climbing().CalculatePositionOnLedge();
  EXPECT_NEAR(pose.z, 0.7f, 1e-3f);
  EXPECT_NEAR(pose.y, 1.0f, 1e-3f);
  EXPECT_NEAR(platform::math::ToEuler(climbing().CalculateRotation()).y, 0.0f, 1e-2f);
  // The reference object now faces the wall.
  platform::GameObject* reference = world().Find(game::ThirdPersonAbstractClimbing::kReferenceName);
  ASSERT_NE(reference, nullptr);
  EXPECT_NEAR(reference->GetTransform().Forward().z, 1.0f, 1e-3f);
}

TEST_F(LedgeSearch, TheLowestOfTwoLedgesInReachWins) {
  // Two ledges side by side within reach, created high first: the lower top is taken.
  AddWall("High", 1.0f, 2.7f, 0.8f, 1.0f, 0.3f);
  AddWall("Low", 1.0f, 2.4f, 0.8f, 1.0f, -0.3f);
  ASSERT_TRUE(FindsLedgeFrom({0, 1.0f, 0.5f}));
  EXPECT_NEAR(climbing().topHit.point.y, 2.4f, 1e-3f);
  EXPECT_EQ(climbing().topHit.hitObject->Name(), "Low");
}

class LedgeRefusal;

struct RefusalCase {
  const char* name;
  /// Builds what stands in front of the character.
  void (*build)(LedgeRefusal&);
};

class LedgeRefusal : public LedgeSearch, public ::testing::WithParamInterface<RefusalCase> {
 public:
  static void Narrow(LedgeRefusal& f) { f.AddBox("Post", {0, 1.25f, 1.5f}, {0.3f, 2.5f, 1}, kLedgeLayer); }
  static void Ladder(LedgeRefusal& f) {
    f.AddBox("Wall", {0, 1.25f, 1.5f}, {6, 2.5f, 1}, kLedgeLayer);
    // A ladder set into the face where the sweep meets it.
    f.AddBox("Ladder", {0, 1.5f, 1.02f}, {0.8f, 3, 0.04f}, kLadderLayer);
  }
  static void Sloped(LedgeRefusal& f) {
    // A face leaning back by 25 degrees (its normal's y is 0.42) under a top in reach.
    platform::GameObject& slope = f.AddBox("Slope", {0, 1.0f, 0.9f}, {6, 3, 1}, kLedgeLayer);
    slope.GetTransform().SetRotation(platform::math::Euler(25, 0, 0));
  }
  static void OutOfReach(LedgeRefusal& f) { f.AddBox("Far", {0, 1.25f, 2.5f}, {6, 2.5f, 1}, kLedgeLayer); }
  static void BlockedGrabSpot(LedgeRefusal& f) {
    f.AddBox("Wall", {0, 1.25f, 1.5f}, {6, 2.5f, 1}, kLedgeLayer);
    // A bar across the face, 0.03 out from it, at the height the sweep meets it.
    f.AddBox("Bar", {0, 2.2f, 0.96f}, {6, 0.5f, 0.04f}, 0);
  }
};

const RefusalCase kRefusals[] = {
    {"a post narrower than 1.5 capsule radii", &LedgeRefusal::Narrow},
    {"a ledge next to a ladder", &LedgeRefusal::Ladder},
    {"a sloped face", &LedgeRefusal::Sloped},
    {"a wall beyond the reach of the search", &LedgeRefusal::OutOfReach},
    {"a grab spot blocked close to the face", &LedgeRefusal::BlockedGrabSpot},
};

TEST_P(LedgeRefusal, IsNotALedge) {
  GetParam().build(*this);
  EXPECT_FALSE(FindsLedgeFrom({0, 1.0f, 0.5f})) << GetParam().name;
}
INSTANTIATE_TEST_SUITE_P(Ledge, LedgeRefusal, ::testing::ValuesIn(kRefusals));

TEST_F(LedgeSearch, AWallWhoseHitIsAtTheFeetIsRefused) {
  // A low wall: its face is hit only at or below the character's feet.
  AddWall("Low", 1.0f, 0.9f);
  EXPECT_FALSE(FindsLedgeFrom({0, 0.95f, 0.5f}));
}

TEST_F(LedgeSearch, ALedgeBehindTheCharacterIsNotLookedFor) {
  // A ledge close behind: the blend of the facing and the way to it points backwards, so the
  // search looks straight ahead and finds nothing there.
  AddBox("Behind", {0, 1.25f, -0.6f}, {6, 2.5f, 0.6f}, kLedgeLayer);
  EXPECT_FALSE(FindsLedgeFrom({0, 1.0f, 0.3f}));
  // Turned round, the same ledge is in front and found.
  PlaceAt({0, 1.0f, 0.3f}, 180.0f);
  EXPECT_TRUE(climbing().HasFoundLedge(climbing().frontHit, false));
}

TEST_F(LedgeSearch, RoomAboveTheLedge) {
  platform::GameObject& wall = AddWall("Wall", 1.0f, 2.5f);
  ASSERT_TRUE(FindsLedgeFrom({0, 1.0f, 0.5f}));
  EXPECT_TRUE(climbing().FreeAboveLedge()) << "a deep top with nothing on it";

  // A crate on the top, just back from the edge: no room.
  platform::GameObject& crate = AddBox("Crate", {0, 3.0f, 1.5f}, {2, 1, 0.8f}, 0);
  EXPECT_FALSE(climbing().FreeAboveLedge());
  world().Destroy(crate);
  Step();

  // A wall going on above the ledge, its face 0.1 out over the ledge's: the capsule that would
  // climb over starts inside it, and that is no room either.
  platform::GameObject& upper = AddBox("Upper", {0, 4.5f, 1.4f}, {6, 4, 1}, 0);
  EXPECT_FALSE(climbing().FreeAboveLedge());
  world().Destroy(upper);
  Step();

  // A thin wall: nothing to stand on 2 rc beyond the edge.
  world().Destroy(wall);
  AddWall("Thin", 1.0f, 2.5f, 6.0f, 0.3f);
  Step();
  ASSERT_TRUE(FindsLedgeFrom({0, 1.0f, 0.5f}));
  EXPECT_FALSE(climbing().FreeAboveLedge());
}

TEST_F(LedgeSearch, TheLaddersRefusedAreThoseTheCharacterClimbs) {
  // A character whose ladders are on layer 22: its ledge search takes that layer over from its
  // LadderAbility when it wakes, so layer 20 is a plain wall to it.
  constexpr int kOtherLadderLayer = 22;
  platform::GameObject& asleep = world().CreateObject("Asleep");
  asleep.SetActive(false);
  auto made = world().Service<platform::Resources>().Instantiate("Prefabs/Character", &asleep.GetTransform(),
                                                                 {0, 0, -3}, platform::math::Identity());
  ASSERT_TRUE(made.Ok()) << made.Message();
  made.Value()->GetComponent<game::LadderAbility>()->m_LadderMask = 1 << kOtherLadderLayer;
  world().Destroy(character());
  asleep.SetActive(true);
  UseCharacter(*made.Value());
  EXPECT_EQ(climbing().m_LadderMask, 1 << kOtherLadderLayer);

  AddWall("Wall", 1.0f, 2.5f, 3.0f, 1.0f, 0.0f);
  AddBox("Ladder", {0, 1.5f, 1.02f}, {0.8f, 3, 0.04f}, kOtherLadderLayer);
  AddWall("Beside", 1.0f, 2.5f, 3.0f, 1.0f, 10.0f);
  AddBox("Not a ladder", {10, 1.5f, 1.02f}, {0.8f, 3, 0.04f}, kLadderLayer);
  Step();
  EXPECT_FALSE(FindsLedgeFrom({0, 1.0f, 0.5f})) << "next to one of its ladders";
  EXPECT_TRUE(FindsLedgeFrom({10, 1.0f, 0.5f})) << "next to a box on a layer it does not climb";
}

}  // namespace
}  // namespace climbtest
