// Query semantics, case by case, on one small static scene.

#include <gtest/gtest.h>

#include <optional>

#include "tests/platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Casts shapes through one small scene and compares the hits with distances worked out from the
// sizes of its boxes. Kind picks the cast that Queries::Run makes from a QueryCase row, and the
// parameterised test then checks the returned hits, in order, against the row's Expected entries.
// SetUp builds the scene afresh for each test, so a test may move, relayer or destroy a collider
// without disturbing the next. Overlaps reuses that scene for overlap, check and bounds queries,
// while the later tests change the world between queries to see that the next answer reflects the
// change.
enum class Kind { Ray, RayAll, Sphere, SphereAll, Capsule, CapsuleAll, Box, BoxAll };

// An empty point or normal means the row makes no claim about it, though the test still checks
// that the reported normal has unit length.
struct Expected {
  const char* collider;
  float distance;
  std::optional<Vec3> point = std::nullopt;
  std::optional<Vec3> normal = std::nullopt;
  const char* hitObject = nullptr;  // null: the collider's own object
};

// Rows are filled by position. The members from mask on have defaults, so a row may stop after
// expected, but one that sets triggers must spell out mask first.
struct QueryCase {
  const char* name;
  Kind kind;
  Vec3 a;             // origin, centre, or the capsule's first sphere
  Vec3 b;             // the capsule's second sphere, or the box's half extents
  // Ray and box rows give 0, because Run hands the radius only to the sphere and capsule casts.
  float radius;
  Vec3 direction;
  float maxDistance;
  std::vector<Expected> expected;
  int mask = kAllLayers;
  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
  Quat rotation = Quat(1, 0, 0, 0);
};

const Vec3 kDown(0, -1, 0);
const Vec3 kUp(0, 1, 0);
// Fills b where a kind does not use it, and doubles as the direction in the zero-direction rows.
const Vec3 kNone(0.0f);

// Distance is how far the shape travels, so its own extent comes off the gap: the capsule at z = 2
// with radius 0.3 meets the wall face at z = 4.5 after 2.5 - 0.3 = 2.2. Sphere and capsule casts
// that begin in contact differ by kind: the first-hit form skips that collider, while the all-hits
// form lists it at distance 0 with the zero point and a normal opposite to the direction. A ray
// that begins inside a collider ignores it in both forms.
const QueryCase kCases[] = {
    // Basics and the hit record.
    {"RayDownHitsFloorTop", Kind::Ray, {0, 5, 0}, kNone, 0, kDown, kInfinity, {{"Floor", 5, Vec3(0, 0, 0), kUp}}},
    {"SphereCastReportsContactPointNotCentre", Kind::Sphere, {0, 5, 0}, kNone, 0.5f, kDown, kInfinity,
     {{"Floor", 4.5f, Vec3(0, 0, 0), kUp}}},
    {"CapsuleCastAllStopsAtWall", Kind::CapsuleAll, {0, 0.5f, 2}, {0, 1.5f, 2}, 0.3f, {0, 0, 1}, kInfinity,
     {{"Wall", 2.2f, std::nullopt, Vec3(0, 0, -1)}}},
    {"RotatedBoxCastDown", Kind::Box, {0, 3, 0}, {0.5f, 0.5f, 0.5f}, 0, kDown, kInfinity, {{"Floor", 2.5f}},
     kAllLayers, QueryTriggerInteraction::UseGlobal, math::Euler(0, 45, 0)},
    {"DirectionNeedNotBeUnit", Kind::Ray, {0, 5, 0}, kNone, 0, {0, -7, 0}, kInfinity, {{"Floor", 5}}},
    // Length.
    {"ShortRayStopsBeforeWall", Kind::Ray, {0, 1, 0}, kNone, 0, {0, 0, 1}, 4.4f, {}},
    {"RayJustLongEnough", Kind::Ray, {0, 1, 0}, kNone, 0, {0, 0, 1}, 4.6f, {{"Wall", 4.5f}}},
    {"InfiniteLengthFromFarAway", Kind::RayAll, {0, 1, -1000}, kNone, 0, {0, 0, 1}, kInfinity,
     {{"TriggerVolume", 994}, {"Wall", 1004.5f}}},
    {"ZeroLengthCastFindsNothing", Kind::Sphere, {0, 5, 0}, kNone, 0.5f, kDown, 0.0f, {}},
    {"ZeroLengthAllHitsIgnoresStartOverlap", Kind::CapsuleAll, {0, 0, 0}, {0, 1, 0}, 0.5f, kDown, 0.0f, {}},
    {"NegativeLengthFindsNothing", Kind::Ray, {0, 5, 0}, kNone, 0, kDown, -1.0f, {}},
    {"ZeroDirectionRayFindsNothing", Kind::RayAll, {0, 5, 0}, kNone, 0, kNone, kInfinity, {}},
    {"ZeroDirectionBoxCastFindsNothing", Kind::BoxAll, {0, 0, 0}, {1, 1, 1}, 0, kNone, 10.0f, {}},
    // Layer masks: the layer is the collider's own object's, not its body's.
    {"MaskExcludesWallLayer", Kind::Ray, {0, 1, 0}, kNone, 0, {0, 0, 1}, kInfinity, {}, ~(1 << 3)},
    {"MaskSelectsWallLayer", Kind::Ray, {0, 1, 0}, kNone, 0, {0, 0, 1}, kInfinity, {{"Wall", 4.5f}}, 1 << 3},
    {"ChildColliderLayerSelected", Kind::Ray, {0, 1, 0}, kNone, 0, {1, 0, 0}, kInfinity,
     {{"CartPart", 4.5f, Vec3(4.5f, 1, 0), Vec3(-1, 0, 0), "Cart"}}, 1 << 5},
    {"BodyLayerDoesNotSelectChildCollider", Kind::Ray, {0, 1, 0}, kNone, 0, {1, 0, 0}, kInfinity, {}, 1 << 0},
    // Triggers.
    {"WorldDefaultIncludesTriggers", Kind::Ray, {0, 1, 0}, kNone, 0, {0, 0, -1}, kInfinity, {{"TriggerVolume", 4}}},
    {"IgnoreSkipsTriggers", Kind::Ray, {0, 1, 0}, kNone, 0, {0, 0, -1}, kInfinity, {}, kAllLayers,
     QueryTriggerInteraction::Ignore},
    {"CollideIncludesTriggers", Kind::SphereAll, {0, 1, 0}, kNone, 0.25f, {0, 0, -1}, kInfinity,
     {{"TriggerVolume", 3.75f}}, kAllLayers, QueryTriggerInteraction::Collide},
    // Casts that start inside or touching.
    {"FirstHitSkipsStartOverlapMovingIn", Kind::Sphere, {0, 0.2f, 0}, kNone, 0.5f, kDown, kInfinity, {}},
    {"AllHitsReportsStartOverlapMovingIn", Kind::SphereAll, {0, 0.2f, 0}, kNone, 0.5f, kDown, kInfinity,
     {{"Floor", 0, Vec3(0), kUp}}},
    {"AllHitsReportsStartOverlapMovingAway", Kind::SphereAll, {0, 0.2f, 0}, kNone, 0.5f, kUp, kInfinity,
     {{"Floor", 0, Vec3(0), kDown}}},
    {"FirstHitSkipsTouchingStart", Kind::Sphere, {0, 0.5f, 0}, kNone, 0.5f, kDown, kInfinity, {}},
    {"AllHitsReportsTouchingStart", Kind::SphereAll, {0, 0.5f, 0}, kNone, 0.5f, kDown, kInfinity,
     {{"Floor", 0, Vec3(0), kUp}}},
    {"JustAboveIsAHit", Kind::Sphere, {0, 0.51f, 0}, kNone, 0.5f, kDown, kInfinity, {{"Floor", 0.01f}}},
    {"FirstHitLooksPastStartOverlap", Kind::Capsule, {0, 1, 4.4f}, {0, 1.6f, 4.4f}, 0.3f, {0, 0, -1}, kInfinity,
     {{"TriggerVolume", 8.1f}}},
    {"AllHitsStartOverlapFirstThenTheRest", Kind::CapsuleAll, {0, 1, 4.4f}, {0, 1.6f, 4.4f}, 0.3f, {0, 0, -1},
     kInfinity, {{"Wall", 0, Vec3(0), Vec3(0, 0, 1)}, {"TriggerVolume", 8.1f}}},
    {"RayStartingInsideIgnoresThatCollider", Kind::Ray, {0, 1, 5}, kNone, 0, {0, 0, 1}, kInfinity, {}},
    {"RayAllStartingInsideIgnoresThatCollider", Kind::RayAll, {0, 1, 5}, kNone, 0, {0, 0, -1}, kInfinity,
     {{"TriggerVolume", 9}}},
    // Ordering and duplicates.
    {"AllHitsNearestFirst", Kind::RayAll, {0, 1, -10}, kNone, 0, {0, 0, 1}, kInfinity,
     {{"TriggerVolume", 4}, {"Wall", 14.5f}}},
    {"EqualDistancesInCreationOrder", Kind::BoxAll, {0, 0.5f, -15}, {1.5f, 0.25f, 0.25f}, 0, {0, 0, -1}, kInfinity,
     {{"TwinRight", 4.25f}, {"TwinLeft", 4.25f}}},
    {"MeshEdgeReportedOnce", Kind::SphereAll, {60, 2, 0}, kNone, 0.5f, kDown, kInfinity,
     {{"MeshFloor", 1.5f, Vec3(60, 0, 0), kUp}}},
    {"MeshStartOverlapSkipped", Kind::Sphere, {61, 0.2f, 1}, kNone, 0.5f, {1, 0, 0}, 2.0f, {}},
    {"MeshStartOverlapReportedOnce", Kind::SphereAll, {61, 0.2f, 1}, kNone, 0.5f, {0, -1, 0}, 2.0f,
     {{"MeshFloor", 0, Vec3(0), kUp}}},
    {"MeshEdgeFirstHit", Kind::Sphere, {60, 2, 0}, kNone, 0.5f, kDown, kInfinity, {{"MeshFloor", 1.5f}}},
};

class Queries : public PhysicsFixture, public ::testing::WithParamInterface<QueryCase> {
 protected:
  // The creation order is part of the scene: hits at equal distance and overlap lists are expected
  // in it, so Floor must come before TwinRight and TwinRight before TwinLeft.
  void SetUp() override {
    // The top face lies at y = -0.5 + 0.5 = 0, and the floor ends 20 units out, well short of the
    // mesh at x = 60.
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    // The near face is at z = 5 - 0.5 = 4.5, which the expected wall distances are measured to.
    // The last argument is the layer, 3.
    Box("Wall", {0, 1, 5}, {4, 2, 1}, 3);
    // Spans z = -6 to -4, so a ray from z = 0 enters it after 4 units and one from z = -10 also
    // after 4.
    Box("TriggerVolume", {0, 1, -5}, {2, 2, 2}).SetTrigger(true);
    GameObject& cart = Object("Cart", {5, 1, 0});
    // Kinematic, so that gravity does not pull the cart down during the steps below.
    cart.AddComponent<Rigidbody>().SetKinematic(true);
    // The collider sits on a child with layer 5 while the body is on the parent. This lets a hit
    // tell the two apart: collider names CartPart, hitObject names Cart.
    Box("CartPart", {5, 1, 0}, {1, 1, 1}, 5, &cart);
    Box("TwinRight", {1, 0.5f, -20}, {1, 1, 1});
    Box("TwinLeft", {-1, 0.5f, -20}, {1, 1, 1});
    auto& mesh = Object("MeshFloor", {60, 0, 0}).AddComponent<MeshCollider>();
    // The two triangles share the edge from corner 0 to corner 2, the line x = z in local space.
    // The mesh cases start above it, at (60, 0) and (61, 1) in x and z, so both triangles are met
    // at once and must still give one hit.
    mesh.SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 1, 2, 0, 2, 3});
    // Contact tests behave differently once a step has run; queries must not.
    Steps(2);
  }

  // Brings both forms of query to one shape: a first-hit cast gives a list of zero or one entries,
  // an all-hits cast gives its list unchanged and in its own order, since the order is under test.
  std::vector<RaycastHit> Run(const QueryCase& c) {
    std::vector<RaycastHit> out;
    auto one = [&](std::optional<RaycastHit> hit) {
      if (hit) out.push_back(*hit);
    };
    PhysicsWorld& p = physics();
    switch (c.kind) {
      case Kind::Ray: one(p.Raycast(c.a, c.direction, c.maxDistance, c.mask, c.triggers)); break;
      case Kind::RayAll: out = p.RaycastAll(c.a, c.direction, c.maxDistance, c.mask, c.triggers); break;
      case Kind::Sphere: one(p.SphereCast(c.a, c.radius, c.direction, c.maxDistance, c.mask, c.triggers)); break;
      case Kind::SphereAll: out = p.SphereCastAll(c.a, c.radius, c.direction, c.maxDistance, c.mask, c.triggers); break;
      case Kind::Capsule:
        one(p.CapsuleCast(c.a, c.b, c.radius, c.direction, c.maxDistance, c.mask, c.triggers));
        break;
      case Kind::CapsuleAll:
        out = p.CapsuleCastAll(c.a, c.b, c.radius, c.direction, c.maxDistance, c.mask, c.triggers);
        break;
      case Kind::Box: one(p.BoxCast(c.a, c.b, c.direction, c.rotation, c.maxDistance, c.mask, c.triggers)); break;
      case Kind::BoxAll:
        out = p.BoxCastAll(c.a, c.b, c.direction, c.rotation, c.maxDistance, c.mask, c.triggers);
        break;
    }
    return out;
  }
};

void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 2e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 2e-3f) << what;
  EXPECT_NEAR(actual.z, expected.z, 2e-3f) << what;
}

TEST_P(Queries, Case) {
  const QueryCase& c = GetParam();
  const std::vector<RaycastHit> hits = Run(c);
  // Must stop the test on a mismatch, because the loop indexes c.expected by the position in hits.
  ASSERT_EQ(hits.size(), c.expected.size());
  for (size_t i = 0; i < hits.size(); ++i) {
    const RaycastHit& hit = hits[i];
    const Expected& e = c.expected[i];
    SCOPED_TRACE(std::string("hit ") + std::to_string(i) + " expected " + e.collider);
    // Fatal, since the next line goes through the handle.
    ASSERT_TRUE(hit.collider);
    EXPECT_EQ(hit.collider->GetGameObject().Name(), e.collider);
    // The relative part takes over beyond a distance of 200: at 1004.5 the tolerance is about
    // 0.01, where a fixed 0.002 would ask too much of a float.
    EXPECT_NEAR(hit.distance, e.distance, std::max(2e-3f, e.distance * 1e-5f));  // float hit fractions
    if (e.point) {
      // Both conditions are needed. RayDownHitsFloorTop also expects the point (0, 0, 0), but at
      // distance 5, where it is a real contact and gets the usual tolerance.
      if (e.distance == 0.0f && *e.point == Vec3(0)) {
        EXPECT_EQ(hit.point, Vec3(0)) << "start overlaps report the zero point exactly";
      } else {
        ExpectNear(hit.point, *e.point, "point");
      }
    }
    if (e.normal) ExpectNear(hit.normal, *e.normal, "normal");
    EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
    ASSERT_TRUE(hit.hitObject);
    // Where a row gives no hitObject, the hit must name the object that carries the collider.
    EXPECT_EQ(hit.hitObject->Name(), e.hitObject ? e.hitObject : e.collider);
  }
}

// The row's name becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Semantics, Queries, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Overlap and check tests: which colliders count as touching.
struct OverlapCase {
  const char* name;
  Vec3 center;
  float radius;
  std::vector<const char*> expected;
  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
};

// The expected names are in creation order. The last sphere, radius 1.2 at y = 0.5, reaches the
// floor 0.5 below and each twin 0.5 to the side.
const OverlapCase kOverlaps[] = {
    {"SphereInFloor", {0, 0, 0}, 0.5f, {"Floor"}},
    {"SphereExactlyTouchingWall", {0, 1, 4}, 0.5f, {"Wall"}},
    // After a step Bullet's contact test lists shapes some centimetres apart; a 1 cm gap is no
    // overlap.
    {"SphereOneCentimetreFromWall", {0, 1, 4}, 0.49f, {}},
    {"SphereTouchingTrigger", {0, 1, -4}, 0.5f, {"TriggerVolume"}},
    {"TriggerIgnored", {0, 1, -4}, 0.5f, {}, QueryTriggerInteraction::Ignore},
    {"ManyInCreationOrder", {0, 0.5f, -19.5f}, 1.2f, {"Floor", "TwinRight", "TwinLeft"}},
};

// Takes over the scene under a suite name of its own. The tests here use TEST_F, so they have no
// parameter and must not call GetParam.
class Overlaps : public Queries {};

TEST_F(Overlaps, SphereCases) {
  for (const OverlapCase& c : kOverlaps) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> names;
    for (Collider* hit : physics().OverlapSphere(c.center, c.radius, kAllLayers, c.triggers)) {
      names.push_back(hit->GetGameObject().Name());
    }
    EXPECT_EQ(names, std::vector<std::string>(c.expected.begin(), c.expected.end()));
    // The check must be true exactly when the overlap list is not empty, triggers included.
    EXPECT_EQ(physics().CheckSphere(c.center, c.radius, kAllLayers, c.triggers), !c.expected.empty());
  }
}

TEST_F(Overlaps, CapsuleAndBoxAgreeWithTheirChecks) {
  EXPECT_TRUE(physics().CheckCapsule({0, 0.5f, 4.1f}, {0, 1.5f, 4.1f}, 0.5f, 1 << 3));  // reaches the wall
  // This call uses the default mask, so the radius is 0.4: the lower end stays 0.1 above the floor
  // and the front stops at z = 3.4.
  EXPECT_FALSE(physics().CheckCapsule({0, 0.5f, 3.0f}, {0, 1.5f, 3.0f}, 0.4f));
  // With radius 0.5 the capsule comes down to y = 0 and meets the floor as well; the mask leaves
  // the wall as the one result.
  const auto walls = physics().OverlapCapsule({0, 0.5f, 4.1f}, {0, 1.5f, 4.1f}, 0.5f, 1 << 3);
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(walls[0]->GetGameObject().Name(), "Wall");
  // A box turned 45 degrees reaches further along its diagonal.
  const Vec3 half(0.5f, 0.5f, 0.5f);
  EXPECT_FALSE(physics().CheckBox({0, 1, 3.85f}, half, math::Identity(), 1 << 3));
  // Unturned, the box ends at 3.85 + 0.5 = 4.35, short of the face at 4.5. Turned, its corner edge
  // reaches 3.85 + 0.707 = 4.557.
  EXPECT_TRUE(physics().CheckBox({0, 1, 3.85f}, half, math::Euler(0, 45, 0), 1 << 3));
  EXPECT_EQ(physics().OverlapBox({0, 1, 3.85f}, half, math::Euler(0, 45, 0), 1 << 3).size(), 1u);
}

// The bounds pre-test: the broadphase boxes on the mask that meet the given box. It may answer
// true a margin away from a shape, never false where an overlap finds one.
TEST_F(Overlaps, BoundsCheckSeesWhatTheOverlapsSeeOnTheMask) {
  using platform::Bounds;
  const Bounds atWallFace = Bounds::FromMinMax({-0.5f, 0.5f, 3.5f}, {0.5f, 1.5f, 4.5f});  // the face is at z = 4.5
  EXPECT_TRUE(physics().CheckBounds(atWallFace, 1 << 3));
  EXPECT_FALSE(physics().CheckBounds(atWallFace, 1 << 5)) << "the wall is on layer 3";
  // Ends 0.2 before the wall's face, so the margin allowed to the pre-test has to be smaller than
  // that.
  EXPECT_FALSE(physics().CheckBounds(Bounds::FromMinMax({-0.5f, 0.5f, 2.0f}, {0.5f, 1.5f, 4.3f}), 1 << 3));
  // The body's collider counts by its own layer, and moving it moves its bounds at once.
  const Bounds atCart = Bounds::FromMinMax({4.0f, 0.8f, -0.2f}, {4.6f, 1.2f, 0.2f});
  EXPECT_TRUE(physics().CheckBounds(atCart, 1 << 5));
  // No step runs between this move and the check after it.
  world().Find("Cart")->GetTransform().SetPosition({5, 1, 10});
  EXPECT_FALSE(physics().CheckBounds(atCart, 1 << 5));
  // Triggers as the other queries take them.
  const Bounds inTrigger = Bounds::FromMinMax({-0.2f, 0.8f, -5.2f}, {0.2f, 1.2f, -4.8f});
  EXPECT_TRUE(physics().CheckBounds(inTrigger));
  EXPECT_FALSE(physics().CheckBounds(inTrigger, kAllLayers, QueryTriggerInteraction::Ignore));
}

TEST_F(Queries, WorldSettingDecidesWhatUseGlobalMeans) {
  physics().SetQueriesHitTriggers(false);
  // Nothing but TriggerVolume lies on this ray, which passes between the twins, so the result
  // depends on the trigger setting alone.
  EXPECT_FALSE(physics().Raycast({0, 1, 0}, {0, 0, -1}));
  EXPECT_TRUE(physics().Raycast({0, 1, 0}, {0, 0, -1}, kInfinity, kAllLayers, QueryTriggerInteraction::Collide));
}

TEST_F(Queries, MovedAndDisabledCollidersAreSeenAtOnce) {
  GameObject& wall = *world().Find("Wall");
  wall.GetTransform().SetPosition({0, 1, 10});
  auto hit = physics().Raycast({0, 1, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  // Scaling about the centre at z = 10 puts the near face at 10 - 1.5 = 8.5.
  wall.GetTransform().SetLocalScale({1, 1, 3});  // now 3 deep
  hit = physics().Raycast({0, 1, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 8.5f, 1e-3f);
  wall.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(physics().Raycast({0, 1, 0}, {0, 0, 1}));
  // Enabled again first, so that the last miss can come only from deactivating the object.
  wall.GetComponent<BoxCollider>()->SetEnabled(true);
  wall.SetActive(false);
  EXPECT_FALSE(physics().Raycast({0, 1, 0}, {0, 0, 1}));
}

// A collider moves when any object above it moves, before and after it changes parents; moving
// the parent it left, or objects without colliders, leaves it where it is.
TEST_F(Queries, CollidersFollowTheObjectsAboveThem) {
  // Gives -1 for a miss, which no expected distance can match.
  auto wallDistance = [&] {
    auto hit = physics().Raycast({0, 1, 0}, {0, 0, 1});
    return hit ? hit->distance : -1.0f;
  };
  GameObject& wall = *world().Find("Wall");
  GameObject& holder = Object("Holder", {0, 0, 0});
  GameObject& mount = Object("Mount", {0, 0, 0}, &holder);
  GameObject& other = Object("Other", {0, 0, 0});
  // The assertion after this shows that taking a parent leaves the wall where it was; the
  // distances below build on that.
  wall.GetTransform().SetParent(&mount.GetTransform());
  ASSERT_NEAR(wallDistance(), 4.5f, 1e-3f);
  holder.GetTransform().SetPosition({0, 0, 2});
  EXPECT_NEAR(wallDistance(), 6.5f, 1e-3f);
  // The wall's face is now at z = 6.5. Moving the old ancestor by 8 must not count, and moving the
  // new parent by -1 must, which gives 5.5.
  wall.GetTransform().SetParent(&other.GetTransform());
  holder.GetTransform().SetPosition({0, 0, 10});
  other.GetTransform().SetPosition({0, 0, -1});
  EXPECT_NEAR(wallDistance(), 5.5f, 1e-3f);
  other.GetTransform().SetParent(&mount.GetTransform());  // under the moved holder, pose kept
  // Only the change from 10 to 11 counts, carried down through Mount and Other to the wall: 5.5 +
  // 1 = 6.5.
  holder.GetTransform().SetPosition({0, 0, 11});
  EXPECT_NEAR(wallDistance(), 6.5f, 1e-3f);
}

TEST_F(Queries, LayerChangesApplyToTheNextQuery) {
  world().Find("Wall")->SetLayer(7);
  EXPECT_FALSE(physics().Raycast({0, 1, 0}, {0, 0, 1}, kInfinity, 1 << 3));
  EXPECT_TRUE(physics().Raycast({0, 1, 0}, {0, 0, 1}, kInfinity, 1 << 7));
}

TEST_F(Queries, HitRecordForgetsDestroyedCollider) {
  auto hit = physics().Raycast({0, 1, 0}, {0, 0, 1});
  ASSERT_TRUE(hit && hit->collider);
  world().Destroy(*world().Find("Wall"));
  // The hit record is kept across this step, and its handles must then test false instead of
  // pointing at the destroyed objects.
  Steps(1);
  EXPECT_FALSE(hit->collider);
  EXPECT_FALSE(hit->hitObject);
  EXPECT_FALSE(physics().Raycast({0, 1, 0}, {0, 0, 1}));
}

}  // namespace
}  // namespace physics_test
