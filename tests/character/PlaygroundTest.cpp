// The character on its test course, driven only through its input manager as the stage game
// drives it: scripted walks (AutoMove, the PlayerController), scripted crawls and button taps.

#include <gtest/gtest.h>

#include "character/CrawlAbility.h"
#include "character/CrouchAbility.h"
#include "character/FallAbility.h"
#include "character/FreeLocomotion.h"
#include "character/JumpAbility.h"
#include "platform/animation/Animator.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/ui/Image.h"
#include "stage/PlayerController.h"
#include "tests/testkit/CharacterFixture.h"

namespace {

using platform::Vec3;

class PlaygroundTest : public testkit::CharacterFixture {
 protected:
  void SetUp() override {
    LoadPlayground();
    Step(5);
    ASSERT_TRUE(IsActive<game::FreeLocomotion>()) << ActiveName();
  }
  /// Place the character at a marker and let it settle.
  void StartAt(const std::string& marker) {
    PlaceAt(Marker(marker));
    Step(5);
  }
  /// Walk along +z (the stick forward) for `seconds`.
  void WalkForward(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
      Stick({0, 1});
      Step();
    }
  }
};

TEST_F(PlaygroundTest, AScriptedWalkEndsAtItsPoint) {
  auto& controller = character().AddComponent<game::PlayerController>();
  controller._inputManager = &input();
  const Vec3 target = Marker("WalkTarget");
  const platform::RoutineHandle walk = platform::StartRoutine(controller, controller.StartMove({target}));
  ASSERT_TRUE(StepUntil([&] { return !walk.IsRunning(); }, 10.0)) << "still walking at " << Position().x << ", "
                                                                   << Position().z;
  EXPECT_LE(platform::math::Distance(Position(), target), game::PlayerController::kArrivalDistance);
  EXPECT_EQ(input().Move(), Vec3(0.0f)) << "the stick is released at the end";
  // Released, it comes to rest close by.
  Step(30);
  EXPECT_LT(platform::math::Distance(Position(), target), 0.5f);
  EXPECT_TRUE(IsActive<game::FreeLocomotion>());
}

TEST_F(PlaygroundTest, AMovingJumpLeavesTheGroundAndLandsInFreeLocomotion) {
  WalkForward(0.5);
  Stick({0, 1});
  Tap(&game::CharacterInputManager::jumpButton);
  ASSERT_TRUE(IsActive<game::JumpAbility>()) << ActiveName();
  float highest = 0.0f;
  bool wasAirborne = false;
  ASSERT_TRUE(StepUntil([&] {
    Stick({0, 1});
    highest = std::max(highest, Position().y);
    wasAirborne = wasAirborne || !system().IsGrounded;
    return wasAirborne && IsActive<game::FreeLocomotion>();
  }, 3.0)) << ActiveName();
  EXPECT_NEAR(highest, 1.6f, 0.2f) << "the apex of the jump";
  EXPECT_TRUE(system().IsGrounded);
  EXPECT_NEAR(Position().y, 0.0f, 0.1f);
}

// Drops: walked off the edge of a platform. The fall is measured from where it begins to where
// the ground check first finds the floor (up to 0.35 above it), so the platforms are a little
// taller than the falls they give.
struct DropCase {
  const char* start;
  int damageEvents;
  float damage;  // about
};
class Drop : public PlaygroundTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drop, WalkingOffAPlatformLandsAsItsHeightSays) {
  const DropCase& c = GetParam();
  StartAt(c.start);
  auto& damage = RecordDamage();
  auto& fall = ability<game::FallAbility>();
  ASSERT_TRUE(StepUntil([&] {
    Stick({0, 1});
    return fall.isHardLand;
  }, 5.0)) << "no hard landing; " << ActiveName();
  // A hard landing without damage: the fall measured 3 to 4.
  ASSERT_EQ(static_cast<int>(damage.size()), c.damageEvents);
  if (c.damageEvents) {
    EXPECT_EQ(damage[0].target, &character());
    EXPECT_NEAR(damage[0].amount, c.damage, 2.0f);
    EXPECT_NEAR(health().HealthValue(), 100.0f - damage[0].amount, 1e-3f);
  }
  // The landing animation plays out, then the character walks on.
  ASSERT_TRUE(StepUntil([&] { return IsActive<game::FreeLocomotion>(); }, 2.0)) << ActiveName();
}
INSTANTIATE_TEST_SUITE_P(Platforms, Drop,
                         ::testing::Values(DropCase{"Drop3Start", 0, 0.0f}, DropCase{"Drop7Start", 1, 50.0f}));

TEST_F(PlaygroundTest, TheCharacterCrawlsUnderTheLowCeilingByItselfAndStandsUpAfterIt) {
  StartAt("CeilingStart");
  bool crawled = false;
  ASSERT_TRUE(StepUntil([&] {
    Stick({0, 1});
    crawled = crawled || IsActive<game::CrawlAbility>();
    return Position().z > 8.0f;
  }, 15.0)) << "stuck at z " << Position().z << " in " << ActiveName();
  EXPECT_TRUE(crawled);
  EXPECT_TRUE(IsActive<game::CrawlAbility>()) << "it crawls on until asked to stand";

  // Past the ceiling a press of crawl is the request to stand up.
  Stick({0, 0});
  Tap(&game::CharacterInputManager::crawlButton);
  EXPECT_EQ(ability<game::CrawlAbility>().CurrentStatePlaying(), "Crawl To Stand");
  ASSERT_TRUE(StepUntil([&] { return IsActive<game::FreeLocomotion>(); }, 3.0)) << ActiveName();
  EXPECT_NEAR(system().m_Capsule->Height(), 1.8f, 1e-4f);
}

TEST_F(PlaygroundTest, TheCharacterCrouchesThroughTheCrouchPassage) {
  StartAt("PassageStart");
  bool crouched = false;
  ASSERT_TRUE(StepUntil([&] {
    Stick({0, 1});
    crouched = crouched || IsActive<game::CrouchAbility>();
    return Position().z > 8.0f;
  }, 10.0)) << "stuck at z " << Position().z << " in " << ActiveName();
  EXPECT_TRUE(crouched);
  EXPECT_FALSE(ability<game::CrawlAbility>().Active);
}

TEST_F(PlaygroundTest, TheCharacterRidesTheMovingPlatform) {
  platform::GameObject* platform = world().Find("MovingPlatform");
  ASSERT_NE(platform, nullptr);
  StartAt("MovingStart");
  const Vec3 offset = Position() - platform->GetTransform().Position();
  Step(100);  // two seconds, a third of the round trip
  const Vec3 moved = platform->GetTransform().Position();
  ASSERT_GT(moved.x - 30.0f, 2.0f);
  EXPECT_NEAR(Position().x - moved.x, offset.x, 0.02f);
  EXPECT_NEAR(Position().z - moved.z, offset.z, 0.02f);
  EXPECT_TRUE(system().IsGrounded);
}

TEST_F(PlaygroundTest, TheCharacterTurnsWithTheTurningPlatform) {
  platform::GameObject* platform = world().Find("TurningPlatform");
  ASSERT_NE(platform, nullptr);
  StartAt("TurningStart");
  const Vec3 pivot = platform->GetTransform().Position();
  const float platformYaw = platform->GetTransform().EulerAngles().y;
  const float yaw = Yaw();
  Vec3 offset = Position() - pivot;
  offset.y = 0;
  Step(100);  // 2 s at 30 degrees a second
  const float turned = platform->GetTransform().EulerAngles().y - platformYaw;
  ASSERT_NEAR(turned, 60.0f, 0.5f);
  EXPECT_NEAR(Yaw() - yaw, turned, 0.5f);
  // Carried round the pivot: the same distance, turned by as much as the platform.
  Vec3 now = Position() - pivot;
  now.y = 0;
  EXPECT_NEAR(platform::math::Length(now), platform::math::Length(offset), 0.05f);
  EXPECT_NEAR(platform::math::SignedAngle(offset, now, {0, 1, 0}), turned, 1.5f);
}

struct SlopeCase {
  const char* start;
  bool walkable;
};
class Slope : public PlaygroundTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(Slope, WalkingAtASlope) {
  StartAt(GetParam().start);
  WalkForward(3.0);
  if (GetParam().walkable) {
    EXPECT_GT(Position().y, 2.0f) << "walked up";
    EXPECT_TRUE(system().IsGrounded);
  } else {
    EXPECT_LT(Position().y, 0.6f) << "did not get up the slope";
    EXPECT_LT(Position().z, 3.6f);
  }
}
INSTANTIATE_TEST_SUITE_P(Degrees, Slope,
                         ::testing::Values(SlopeCase{"Slope30Start", true}, SlopeCase{"Slope50Start", false}));

TEST_F(PlaygroundTest, StandingOnTheFiftyDegreeSlopeIsNotStandingOnGround) {
  // On the middle of the steep face: neither probe finds walkable ground.
  PlaceAt({-40, 2.4f, 5.0f});
  Step(1);
  EXPECT_FALSE(system().IsGrounded);
  EXPECT_EQ(system().GroundNormal, Vec3(0, 1, 0));
}

TEST_F(PlaygroundTest, TheDamageVolumeKillsTheCharacterAndTheSceneRestarts) {
  auto* bar = world().Find("HUD/HealthBar");
  ASSERT_NE(bar, nullptr);
  StartAt("DamageStart");
  auto& hp = health();
  const float restartAfter = hp.m_WaitToRestart;
  bool died = false;
  ASSERT_TRUE(StepUntil([&] {
    Stick({0, Position().z < 0.0f ? 1.0f : 0.0f});
    return hp.HealthValue() <= 0.0f;
  }, 10.0)) << "health " << hp.HealthValue();
  died = true;
  EXPECT_FLOAT_EQ(bar->GetComponent<platform::ui::Image>()->FillAmount(), 0.0f);
  EXPECT_FALSE(system().Enabled());
  EXPECT_FALSE(character().GetComponent<platform::Animator>()->Enabled());
  EXPECT_TRUE(body().IsKinematic()) << "the rag-doll takes over";
  platform::Rigidbody* hips = world().Find("Character/Ragdoll/Hips") ? world().Find("Character/Ragdoll/Hips")->GetComponent<platform::Rigidbody>() : nullptr;
  ASSERT_NE(hips, nullptr);
  EXPECT_FALSE(hips->IsKinematic());
  Step(5);
  EXPECT_EQ(system().ActiveAbility(), nullptr) << "the abilities left with the system off";

  // The same scene comes back after m_WaitToRestart, with a new character at full health.
  StepSecondsOf(restartAfter - 0.2);
  EXPECT_TRUE(CharacterAlive());
  StepSecondsOf(0.4);
  EXPECT_FALSE(CharacterAlive());
  EXPECT_EQ(world().ActiveSceneName(), "Playground");
  FindCharacter();
  ASSERT_TRUE(CharacterAlive() && died);
  EXPECT_FLOAT_EQ(health().HealthValue(), 100.0f);
  EXPECT_NEAR(Position().x, 0.0f, 1e-3f);
}

}  // namespace
