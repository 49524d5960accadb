// The ledge search and the room test on small courses: the character is put in front of a wall
// in the air and the search is asked directly, as the ability asks it while the character falls
// or jumps. Each case says what a stage author would see: grabbed here, refused there.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "climbing/LadderAbility.h"
#include "climbing/LowerClimbAbility.h"
#include "climbing/StepUpAbility.h"
#include "climbing/VaultAbility.h"
#include "platform/content/Resources.h"
#include "platform/physics/BoxCollider.h"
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

// The search first asks whether anything on the ledge layers lies where it could probe and
// answers false at once when not. A block is moved across the edges of each ability's reach
// (beyond the sweep's far end, over its top, under its bottom, past its side): wherever the full
// search finds a ledge, the pre-test lets it through and the answer is the same; well outside
// the reach the pre-test does turn the search away.
struct Searcher {
  const char* name;
  game::ThirdPersonAbstractClimbing& (*get)(ClimbFixture&);
  bool isAlreadyClimbing;
};

class LedgeSearchReach : public LedgeSearch, public ::testing::WithParamInterface<Searcher> {
 public:
  template <class T>
  static game::ThirdPersonAbstractClimbing& Get(ClimbFixture& f) {
    return static_cast<LedgeSearchReach&>(f).ability<T>();
  }
};

const Searcher kSearchers[] = {
    {"Climbing", &LedgeSearchReach::Get<game::ClimbingAbility>, false},
    {"ClimbingHold", &LedgeSearchReach::Get<game::ClimbingAbility>, true},
    {"Vault", &LedgeSearchReach::Get<game::VaultAbility>, true},
    {"StepUp", &LedgeSearchReach::Get<game::StepUpAbility>, true},
    {"LowerClimb", &LedgeSearchReach::Get<game::LowerClimbAbility>, true},
};

TEST_P(LedgeSearchReach, ThePreTestNeverRefusesALedgeTheSearchFinds) {
  game::ThirdPersonAbstractClimbing& search = GetParam().get(*this);
  const bool holding = GetParam().isAlreadyClimbing;
  const Vec3 p{0.0f, 1.0f, 0.0f};
  PlaceAt(p);
  const float k = search.m_MaxDistanceToFindLedge;
  const float c = search.m_CastCapsuleRadius;
  const float s = search.m_VerticalLinecastStartPoint;
  const float e = search.m_VerticalLinecastEndPoint;
  const float lastProbe = k * static_cast<float>(search.m_Iterations - 1) / static_cast<float>(search.m_Iterations);
  const float width = 0.6f;
  const int layer = std::countr_zero(static_cast<uint32_t>(search.m_ClimbableMask));

  struct Placement {
    std::string edge;
    float faceZ;  // distance of the face ahead of the character
    float top;    // height of the top above the feet
    float x;      // sideways offset of the block's centre
  };
  std::vector<Placement> placements;
  for (float d = -0.1f; d <= 0.101f; d += 0.025f) {
    placements.push_back({"far (top probes)", lastProbe + d, 0.5f * (s + e), 0.0f});
    placements.push_back({"far (sweep)", k + d, 0.5f * (s + e), 0.0f});
    placements.push_back({"over the top", 0.5f * k, s + d, 0.0f});
    // From under the probes' end to where the sweep's bottom meets a steep face.
    placements.push_back({"under the bottom", 0.5f * k, e + 0.1f + 2.0f * d, 0.0f});
    placements.push_back({"past the side", 0.5f * k, 0.5f * (s + e), c + 0.5f * width + d});
  }
  std::set<std::string> edgesFound;
  for (const Placement& at : placements) {
    SCOPED_TRACE(at.edge + " face " + std::to_string(at.faceZ) + " top " + std::to_string(at.top) + " x " +
                 std::to_string(at.x));
    platform::GameObject& block = AddWall("Block", p.z + at.faceZ, p.y + at.top, width, 1.0f, at.x, p.y - 0.5f, layer);
    platform::RaycastHit fullFront;
    const bool full = search.FullLedgeSearch(fullFront, holding);
    const platform::RaycastHit fullTop = search.topHit;
    const bool inReach = search.LedgeLayersInReach(holding);
    platform::RaycastHit front;
    const bool found = search.HasFoundLedge(front, holding);
    EXPECT_EQ(found, full);
    if (full) {
      edgesFound.insert(at.edge);
      EXPECT_TRUE(inReach);
      EXPECT_EQ(front.point, fullFront.point);
      EXPECT_EQ(front.normal, fullFront.normal);
      EXPECT_EQ(search.topHit.point, fullTop.point);
    }
    block.SetActive(false);  // out of the physics world at once; the character stays where it is
  }
  // Every edge was really probed: the search finds the block at some placement of each.
  EXPECT_EQ(edgesFound.size(), 5u) << [&] {
    std::string names;
    for (const std::string& edge : edgesFound) names += edge + "; ";
    return names;
  }();

  // Well outside the reach on every side the pre-test turns the search away.
  const Placement outside[] = {{"beyond", k + 0.3f, 0.5f * (s + e), 0.0f},
                               {"above", 0.5f * k, 0.0f, 0.0f},
                               {"beside", 0.5f * k, 0.5f * (s + e), 3.0f}};
  for (const Placement& at : outside) {
    SCOPED_TRACE(at.edge);
    // Above: clear of the sweep's top and of the look for ledges close by (2 capsule radii).
    const float bottom = at.edge == std::string("above") ? s + 1.0f : p.y - 0.5f;
    const float top = at.edge == std::string("above") ? s + 2.0f : at.top;
    platform::GameObject& block =
        AddWall("Block", p.z + at.faceZ, at.edge == std::string("above") ? p.y + top : p.y + top, width, 1.0f, at.x,
                at.edge == std::string("above") ? p.y + bottom : bottom, layer);
    EXPECT_FALSE(search.LedgeLayersInReach(holding));
    block.SetActive(false);  // out of the physics world at once; the character stays where it is
  }
}
// Walls whose top is near where the top probes start or end, or whose side is on their line;
// upright, turned, tilted, scaled and with a second box on the same object: the search answers
// as it does when every probe is cast (while drawn, none is skipped).
TEST_P(LedgeSearchReach, WallsNearTheProbesAnswerAsWhenEveryProbeIsCast) {
  game::ThirdPersonAbstractClimbing& search = GetParam().get(*this);
  const bool holding = GetParam().isAlreadyClimbing;
  const Vec3 p{0.0f, 1.0f, 0.0f};
  PlaceAt(p);
  const float k = search.m_MaxDistanceToFindLedge;
  const float s = search.m_VerticalLinecastStartPoint;
  const float e = search.m_VerticalLinecastEndPoint;
  const int layer = std::countr_zero(static_cast<uint32_t>(search.m_ClimbableMask));

  struct Shape {
    const char* name;
    Vec3 euler;     // degrees
    float scaleY;   // the object's scale on y; the box's size is divided by it
    bool lowLip;    // a second box on the object, its top inside the probes' reach
  };
  const Shape shapes[] = {{"upright", {0, 0, 0}, 1.0f, false},  {"turned", {0, 25, 0}, 1.0f, false},
                          {"tilted", {-8, 0, 0}, 1.0f, false},  {"scaled", {0, 0, 0}, 2.0f, false},
                          {"with a lip", {0, 0, 0}, 1.0f, true}};
  // Tops about where the probes start and where they end; sideways, the block's edge on the
  // line of the probes.
  const float tops[] = {s - 0.2f,    s - 0.01f, s - 0.002f, s - 0.0005f, s,         s + 0.0005f,
                        s + 0.002f,  s + 0.01f, s + 0.2f,   e - 0.002f,  e - 0.0005f, e,
                        e + 0.0005f, e + 0.002f};
  const float sideways[] = {0.0f, 0.498f, 0.5f, 0.502f};
  int found = 0;
  int refused = 0;
  for (const Shape& shape : shapes) {
    for (const float t : tops) {
      for (const float x : sideways) {
        SCOPED_TRACE(std::string(shape.name) + " top " + std::to_string(t) + " x " + std::to_string(x));
        const float top = p.y + t;
        const float bottom = p.y - 0.5f;
        const float faceZ = p.z + 0.4f * k;
        platform::GameObject& block = world().CreateObject("Block");
        block.SetLayer(layer);
        block.GetTransform().SetPosition({x, 0.5f * (top + bottom), faceZ + 0.5f});
        block.GetTransform().SetEulerAngles(shape.euler);
        block.GetTransform().SetLocalScale({1.0f, shape.scaleY, 1.0f});
        block.AddComponent<platform::BoxCollider>().SetSize({1.0f, (top - bottom) / shape.scaleY, 1.0f});
        if (shape.lowLip) {
          auto& lip = block.AddComponent<platform::BoxCollider>();
          const float lipTop = p.y + 0.5f * (s + e);
          lip.SetSize({1.0f, lipTop - bottom, 0.4f});
          lip.SetCenter({0.0f, 0.5f * (lipTop + bottom) - 0.5f * (top + bottom), -0.7f});
        }
        search.drawGizmos = true;
        platform::RaycastHit everyFront;
        const bool every = search.HasFoundLedge(everyFront, holding);
        const platform::RaycastHit everyTop = search.topHit;
        search.drawGizmos = false;
        platform::RaycastHit front;
        EXPECT_EQ(search.HasFoundLedge(front, holding), every);
        if (every) {
          ++found;
          EXPECT_EQ(front.point, everyFront.point);
          EXPECT_EQ(front.normal, everyFront.normal);
          EXPECT_EQ(search.topHit.point, everyTop.point);
        } else {
          ++refused;
        }
        block.SetActive(false);  // out of the physics world at once; the character stays where it is
      }
    }
  }
  // Both answers occur among the placements.
  EXPECT_GT(found, 0);
  EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Ledge, LedgeSearchReach, ::testing::ValuesIn(kSearchers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace climbtest
