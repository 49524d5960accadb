// The character system: ground check, landing, switching abilities, root motion, capsule.

#include "character/ThirdPersonSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/character/BareCharacter.h"

namespace {

using platform::Vec3;

class ThirdPersonSystemTest : public testkit::BareCharacterFixture {};

// --- Ground check ------------------------------------------------------------------------------

struct LandingCase {
  float verticalSpeed;
  int hardLandings;
};
class LandingThreshold : public ThirdPersonSystemTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(LandingThreshold, OnlyFasterThanSixRaisesOnGrounded) {
  // 0.1 above the floor (inside the ground band), not grounded yet, coming down at the speed.
  MakeBare(Options{.position = {0, 0.1f, 0}});
  int landings = 0;
  auto landingListener = sys().OnGrounded.Subscribe([&] { ++landings; });
  bareBody().SetVelocity({0, GetParam().verticalSpeed, 0});
  Step();
  EXPECT_TRUE(sys().IsGrounded);
  EXPECT_EQ(landings, GetParam().hardLandings);

  // Touching down again while grounded never counts, however fast.
  bareBody().SetVelocity({0, -20, 0});
  Step();
  EXPECT_EQ(landings, GetParam().hardLandings);
}
INSTANTIATE_TEST_SUITE_P(Speeds, LandingThreshold,
                         ::testing::Values(LandingCase{-5.0f, 0}, LandingCase{-6.0f, 0}, LandingCase{-6.01f, 1},
                                           LandingCase{-12.0f, 1}));

TEST_F(ThirdPersonSystemTest, GroundCheckIsOffAtAGroundDistanceOfExactlyFiveHundredths) {
  MakeBare();
  Step(3);
  ASSERT_TRUE(sys().IsGrounded);
  ASSERT_GT(sys().GroundNormal.y, 0.99f);

  const std::pair<float, bool> kCases[] = {{0.05f, false}, {0.051f, true}, {0.01f, false}};
  for (const auto& [distance, grounded] : kCases) {
    sys().GroundCheckDistance = distance;
    Step();
    EXPECT_EQ(sys().IsGrounded, grounded) << "GroundCheckDistance " << distance;
    if (!grounded) {
      EXPECT_EQ(sys().GroundNormal, Vec3(0, 1, 0));
    }
    // Standing still in the air handling gives the configured distance back.
    EXPECT_FLOAT_EQ(sys().GroundCheckDistance, grounded ? distance : sys().m_GroundCheckDistance);
    Step();
  }
}

TEST_F(ThirdPersonSystemTest, TheFloorUnderTheFeetIsGroundWhenTheGroundSphereCatchesAKneeHighEdge) {
  // Standing at rest against a box, the ground sphere (the capsule's radius, 0.3) reaches over
  // its edge; the edge lies above the ground distance, but the floor under the feet is there.
  for (const float height : {0.36f, 0.4f, 0.42f, 0.6f}) {
    m_world = std::make_unique<platform::World>();
    ASSERT_TRUE(app::PrepareWorld(world(), HAKONIWA_CONTENT_DIR).Ok());
    MakeBare();
    AddBox("Box", {0, 0.5f * height, 0.285f + 1.0f}, {4, height, 2});
    Step();
    EXPECT_TRUE(sys().IsGrounded) << "box " << height << " high";
    EXPECT_NEAR(sys().GroundHitInfo.point.y, 0.0f, 1e-3f) << "box " << height << " high";
  }
}

TEST_F(ThirdPersonSystemTest, GroundFartherThanTheConfiguredDistanceIsNotGround) {
  // The check counts a floor only within m_GroundCheckDistance below (or above) the feet.
  const std::pair<float, bool> kCases[] = {{0.30f, true}, {0.40f, false}};
  for (const auto& [height, grounded] : kCases) {
    m_world = std::make_unique<platform::World>();
    ASSERT_TRUE(app::PrepareWorld(world(), HAKONIWA_CONTENT_DIR).Ok());
    MakeBare(Options{.position = {0, height, 0}});
    bareBody().SetUseGravity(false);
    Step();
    EXPECT_EQ(sys().IsGrounded, grounded) << "feet " << height << " above the floor";
  }
}

TEST_F(ThirdPersonSystemTest, RisingFastKeepsTheCheckOffUntilTheRiseSlows) {
  MakeBare(Options{.position = {0, 1, 0}});
  const std::pair<float, float> kCases[] = {{2.0f, 0.01f}, {5.0f, 0.01f}, {1.99f, 0.35f}, {-3.0f, 0.35f}};
  for (const auto& [rise, distance] : kCases) {
    bareBody().SetVelocity({0, rise, 0});
    Step();
    EXPECT_FLOAT_EQ(sys().GroundCheckDistance, distance) << "rising at " << rise;
    PlaceAt({0, 1, 0});
  }
}

// --- Switching abilities -----------------------------------------------------------------------

TEST_F(ThirdPersonSystemTest, EnteringAlwaysLeavesThePreviousAbilityFirst) {
  MakeBare();
  int enters = 0;
  int exits = 0;
  auto enterListener = sys().OnAnyAbilityEnters.Subscribe([&] { ++enters; });
  auto exitListener = sys().OnAnyAbilityExits.Subscribe([&] { ++exits; });
  sys().EnterAbility(A());
  sys().EnterAbility(B());
  EXPECT_EQ(calls, (testkit::CallLog{"A.enter", "A.exit", "B.enter"}));
  EXPECT_EQ(sys().ActiveAbility(), &B());
  EXPECT_EQ(sys().LastAbility.Get(), &A());
  EXPECT_FALSE(A().Active);
  EXPECT_EQ(enters, 2);
  EXPECT_EQ(exits, 1);
}

TEST_F(ThirdPersonSystemTest, ExitAbilityOfAnAbilityThatIsNotActiveChangesNothing) {
  MakeBare();
  sys().EnterAbility(A());
  int exits = 0;
  auto exitListener = sys().OnAnyAbilityExits.Subscribe([&] { ++exits; });
  sys().ExitAbility(B());
  EXPECT_EQ(sys().ActiveAbility(), &A());
  EXPECT_TRUE(A().Active);
  EXPECT_FALSE(sys().LastAbility);
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(calls, (testkit::CallLog{"A.enter"}));
}

TEST_F(ThirdPersonSystemTest, ACandidateNotListingTheActiveAbilityNeverInterruptsIt) {
  MakeBare();
  A().wantsIn = true;
  Step(2);  // the first step comes before any frame latched
  ASSERT_EQ(sys().ActiveAbility(), &A());
  A().wantsIn = false;

  B().wantsIn = true;
  Step(100);
  EXPECT_EQ(sys().ActiveAbility(), &A()) << "B asked every step and was refused every step";
  EXPECT_EQ(B().enterAsks, 101);

  // Listing A is the one thing that lets B take over.
  B().IgnoreAbilities = {&A()};
  Step();
  EXPECT_EQ(sys().ActiveAbility(), &B());
  EXPECT_EQ(calls, (testkit::CallLog{"A.enter", "A.exit", "B.enter"}));
}

// --- Root motion -------------------------------------------------------------------------------

struct RootMotionCase {
  bool abilityActive;
  game::MoveOnAxis axis;
  float expectedSpeedZ;
};
class RootMotion : public ThirdPersonSystemTest, public ::testing::WithParamInterface<RootMotionCase> {};

TEST_P(RootMotion, BecomesVelocityOnlyThroughAnActiveAbilityAndItsAxes) {
  MakeBare();
  Step(2);
  sys().m_MovementAxis = GetParam().axis;
  if (GetParam().abilityActive) sys().EnterAbility(A());
  // Full forward in the standing state: its root motion walks at 4 units/s along +z.
  bareAnimator().SetFloat("Forward", 1.0f);
  Step(5);
  EXPECT_NEAR(bareBody().Velocity().z, GetParam().expectedSpeedZ, 0.05f);
  EXPECT_NEAR(bareBody().Velocity().x, 0.0f, 1e-4f);
}
INSTANTIATE_TEST_SUITE_P(Cases, RootMotion,
                         ::testing::Values(RootMotionCase{false, game::MoveOnAxis::XYZ, 0.0f},
                                           RootMotionCase{true, game::MoveOnAxis::XYZ, 4.0f},
                                           RootMotionCase{true, game::MoveOnAxis::YZ, 4.0f},
                                           RootMotionCase{true, game::MoveOnAxis::XY, 0.0f}));

TEST_F(ThirdPersonSystemTest, ZoomIsAllowedWithNoActiveAbilityAndOnlyByAZoomingOne) {
  MakeBare();
  bareInput().zoomButton->IsPressed = true;
  Step();
  EXPECT_TRUE(sys().IsZooming());
  sys().EnterAbility(A());
  Step();
  EXPECT_FALSE(sys().IsZooming());
  A().m_AllowCameraZoom = true;
  Step();
  EXPECT_TRUE(sys().IsZooming());
  bareInput().zoomButton->IsPressed = false;
  Step();
  EXPECT_FALSE(sys().IsZooming());
}

// --- Capsule -----------------------------------------------------------------------------------

TEST_F(ThirdPersonSystemTest, CapsuleNeverGrowsIntoACeiling) {
  // Radius 0.5 at creation; a ceiling the capsule's sphere reaches after 0.8 from the ground
  // point (its underside 0.8 + 0.5 above the floor). The slab reaches above the height the
  // ground point is looked for from, so that probe sees the floor, not the slab's top.
  MakeBare(Options{.capsuleRadius = 0.5f, .capsuleHeight = 2.0f});
  AddBox("Ceiling", {0, 1.3f + 1.0f, 0}, {4, 2.0f, 4});
  sys().ChangeCapsuleSize(sys().CapsuleOriginalHeight());
  EXPECT_NEAR(bareCapsule().Height(), 0.85f, 2e-3f);
  EXPECT_NEAR(bareCapsule().Radius(), 0.425f, 1e-3f);
  EXPECT_NEAR(bareCapsule().Center().y, 0.425f, 1e-3f);

  // In the open the capsule takes the asked height, with its radius from creation.
  PlaceAt({10, 0, 0});
  sys().ChangeCapsuleSize(1.5f);
  EXPECT_FLOAT_EQ(bareCapsule().Height(), 1.5f);
  EXPECT_FLOAT_EQ(bareCapsule().Radius(), 0.5f);
  EXPECT_FLOAT_EQ(bareCapsule().Center().y, 0.75f);
}

TEST_F(ThirdPersonSystemTest, InMidAirTheCapsuleIsNotClampedByWhatLiesAboveTheWorldOrigin) {
  // A slab just above the world origin, and the character high in the air far from any ground.
  MakeBare();
  AddBox("Slab", {0, 1.0f, 0}, {2, 0.4f, 2});
  PlaceAt({30, 20, 30});
  bareBody().SetUseGravity(false);
  sys().ChangeCapsuleSize(0.5f);
  sys().ChangeCapsuleSize(sys().CapsuleOriginalHeight());
  EXPECT_FLOAT_EQ(bareCapsule().Height(), 1.8f) << "clamped by what lies above the origin";
}

// --- Moving ground -----------------------------------------------------------------------------

TEST_F(ThirdPersonSystemTest, GroundThatJumpsMoreThanThreeUnitsInAStepIsNotFollowed) {
  MakeBare(Options{.position = {0, 0.5f, 0}});
  platform::GameObject& platform = AddBox("Platform", {0, 0.25f, 0}, {30, 0.5f, 4});
  auto& platformBody = platform.AddComponent<platform::Rigidbody>();
  platformBody.SetKinematic(true);
  Step(5);
  ASSERT_TRUE(sys().IsGrounded);

  const std::pair<float, float> kCases[] = {{2.5f, 2.5f}, {3.5f, 0.0f}};
  for (const auto& [jump, carried] : kCases) {
    const float before = bare().GetTransform().Position().x;
    platform.GetTransform().Translate({jump, 0, 0});
    Step();
    EXPECT_NEAR(bare().GetTransform().Position().x - before, carried, 0.01f) << "ground jumped " << jump;
  }
}

// --- Parts ---------------------------------------------------------------------------------------

TEST_F(ThirdPersonSystemTest, AMissingPartIsReportedOnceByObjectAndFieldAndNoAbilityRuns) {
  MakeCourse();
  platform::GameObject& broken = world().CreateObject("Broken", nullptr, true);
  broken.AddComponent<platform::Rigidbody>();
  broken.AddComponent<game::CharacterInputManager>();
  auto& system = broken.AddComponent<game::ThirdPersonSystem>();
  auto& probe = broken.AddComponent<testkit::ProbeAbility>(calls, "P");
  probe.forceIn = true;
  world().ActivateTree(broken);
  Step(30);

  std::vector<std::string> errors;
  for (const auto& entry : log().Entries()) {
    if (entry.level == platform::LogLevel::Error && entry.text.find("ThirdPersonSystem") != std::string::npos) {
      errors.push_back(entry.text);
    }
  }
  ASSERT_EQ(errors.size(), 3u) << "one line per missing part, once";
  for (const char* field : {"m_Animator", "m_Capsule", "m_AnimatorManager"}) {
    const std::string expected = std::string("ThirdPersonSystem on 'Broken': ") + field + " is not set";
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(expected) == 0; }))
        << expected;
  }
  EXPECT_FALSE(system.HasParts());
  EXPECT_EQ(system.ActiveAbility(), nullptr);
  EXPECT_TRUE(calls.empty()) << "an ability of an incomplete character entered";
}

}  // namespace
