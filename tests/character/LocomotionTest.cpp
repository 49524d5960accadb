// Ground locomotion on the real character template: landing, jumping, rolling, strafing.

#include <gtest/gtest.h>

#include <memory>

#include "character/CrawlAbility.h"
#include "character/CrouchAbility.h"
#include "character/FallAbility.h"
#include "character/FreeLocomotion.h"
#include "character/JumpAbility.h"
#include "character/RollAbility.h"
#include "character/Strafe.h"
#include "platform/animation/Animator.h"
#include "platform/physics/CapsuleCollider.h"
#include "tests/testkit/AbilityPreset.h"
#include "tests/testkit/CharacterFixture.h"

namespace {

using game::FallAbility;

class LocomotionTest : public testkit::CharacterFixture {
 protected:
  platform::Animator& animator() { return *character().GetComponent<platform::Animator>(); }
  platform::CapsuleCollider& capsule() { return *character().GetComponent<platform::CapsuleCollider>(); }
};

/// The settings every ability has, and how the ground abilities are entered.
template <class T>
void ExpectPreset(T& onTemplate) {
  testkit::ExpectAbilityPreset(onTemplate);
  T preset;
  preset.Reset();
  const std::string name(platform::TypeNameOf<T>());
  EXPECT_EQ(onTemplate.m_UseInputStateToEnter, preset.m_UseInputStateToEnter) << name;
  if (preset.m_UseInputStateToEnter != game::InputEnterType::Noone) {
    EXPECT_EQ(onTemplate.InputButton, preset.InputButton) << name;
  }
}

TEST_F(LocomotionTest, TheTemplateCarriesEveryAbilitysPreset) {
  MakeCourse();
  ExpectPreset(ability<game::FreeLocomotion>());
  ExpectPreset(ability<game::Strafe>());
  ExpectPreset(ability<game::JumpAbility>());
  ExpectPreset(ability<game::FallAbility>());
  ExpectPreset(ability<game::RollAbility>());
  ExpectPreset(ability<game::CrouchAbility>());
  ExpectPreset(ability<game::CrawlAbility>());
  // And the order the checks run in is the order they sit on the object (the ground abilities,
  // then ledge climbing, the climb jump, ladders, step-up, vault, the lower climb, the drop, the
  // wall climb and the wall run).
  ASSERT_EQ(system().CharacterAbilities().size(), 16u);
  EXPECT_EQ(system().CharacterAbilities().front().Get(), &ability<game::FreeLocomotion>());
}

struct LandingCase {
  float fallen;
  bool hard;
  int damageEvents;
  float damage;
};
class Landing : public LocomotionTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(Landing, FallHeightDecidesHardLandingAndDamage) {
  // The fall begins `fallen` above the floor the character stands on (held exactly at y = 0).
  MakeCourse();
  body().SetKinematic(true);
  Step(3);
  ASSERT_TRUE(system().IsGrounded);
  auto& damage = RecordDamage();
  auto& fall = ability<FallAbility>();
  system().EnterAbility(fall);
  fall.initialHeight = GetParam().fallen;

  Step();
  EXPECT_EQ(IsActive<FallAbility>(), GetParam().hard) << ActiveName();
  EXPECT_EQ(fall.isHardLand, GetParam().hard);
  if (GetParam().hard) {
    EXPECT_EQ(fall.CurrentStatePlaying(), "Air.Hard Landing");
  }

  // The leave test runs every step until the landing animation ends; damage goes out once.
  ASSERT_TRUE(StepUntil([&] { return !IsActive<FallAbility>(); }, 2.0));
  ASSERT_EQ(static_cast<int>(damage.size()), GetParam().damageEvents);
  if (!damage.empty()) {
    EXPECT_EQ(damage[0].target, &character());
    EXPECT_NEAR(damage[0].amount, GetParam().damage, 1e-3f);
  }
  EXPECT_FALSE(fall.isHardLand);
  EXPECT_FALSE(fall.m_UseRootMotion);
}
INSTANTIATE_TEST_SUITE_P(Heights, Landing,
                         ::testing::Values(LandingCase{2.99f, false, 0, 0}, LandingCase{3.0f, true, 0, 0},
                                           LandingCase{4.0f, true, 0, 0}, LandingCase{7.0f, true, 1, 50.0f},
                                           LandingCase{10.0f, true, 1, 100.0f}));

TEST_F(LocomotionTest, RunsWalksAndTurnsAtItsSpeeds) {
  // Speeds a player feels: a slower motor shows here first.
  struct Case {
    const char* name;
    bool walk;
    float speed;
  };
  const Case kCases[] = {{"run", false, 4.0f}, {"walk", true, 1.5f}};
  for (const Case& c : kCases) {
    m_world = std::make_unique<platform::World>();
    ASSERT_TRUE(app::PrepareWorld(world(), HAKONIWA_CONTENT_DIR).Ok());
    MakeCourse();
    Step(5);
    input().walkButton->SetButtonState(c.walk, false, c.walk);
    Stick({0, 1});
    StepSecondsOf(1.0);  // up to speed
    const float z0 = Position().z;
    StepSecondsOf(2.0);
    EXPECT_NEAR((Position().z - z0) / 2.0f, c.speed, 0.1f * c.speed) << c.name << ", units/s";
  }

  // Standing, input to the right: facing it (within 10 degrees) after half a second.
  m_world = std::make_unique<platform::World>();
  ASSERT_TRUE(app::PrepareWorld(world(), HAKONIWA_CONTENT_DIR).Ok());
  MakeCourse();
  Step(5);
  Stick({1, 0});
  StepSecondsOf(0.5);
  EXPECT_NEAR(Yaw(), 90.0f, 10.0f);
}

TEST_F(LocomotionTest, AMovingJumpIsMirroredOnlyWhenTheLeftFootClearlyLeads) {
  const std::pair<float, bool> kCases[] = {{0.6f, false}, {0.61f, true}};
  for (const auto& [leftFoot, mirrored] : kCases) {
    m_world = std::make_unique<platform::World>();
    ASSERT_TRUE(app::PrepareWorld(world(), HAKONIWA_CONTENT_DIR).Ok());
    MakeCourse();
    Stick({0, 1});
    Step(10);
    // The walk writes "LeftFoot" as it plays; the value that counts is the one the jump reads
    // in the step it starts, after the press was latched.
    input().jumpButton->SetButtonState(true, false, true);
    Step();
    input().jumpButton->SetButtonState(false, true, false);
    animator().SetFloat("LeftFoot", leftFoot);
    Step();
    ASSERT_TRUE(IsActive<game::JumpAbility>()) << ActiveName();
    EXPECT_EQ(ability<game::JumpAbility>().m_MirrorJump, mirrored) << leftFoot;
    EXPECT_EQ(animator().GetBool("Mirror"), mirrored) << leftFoot;
    EXPECT_EQ(ability<game::JumpAbility>().CurrentStatePlaying(), "Air.Jump");
  }
}

TEST_F(LocomotionTest, AJumpInPlaceRidesItsAnimationAndEndsWithIt) {
  MakeCourse();
  Step(5);
  auto& jump = ability<game::JumpAbility>();
  Tap(&game::CharacterInputManager::jumpButton);
  ASSERT_TRUE(IsActive<game::JumpAbility>()) << ActiveName();
  EXPECT_EQ(jump.CurrentStatePlaying(), "Air.JumpInPlace");
  EXPECT_TRUE(jump.m_UseRootMotion);
  EXPECT_TRUE(jump.m_UseVerticalRootMotion);
  float highest = 0.0f;
  ASSERT_TRUE(StepUntil([&] {
    highest = std::max(highest, Position().y);
    return !IsActive<game::JumpAbility>();
  }, 2.0));
  EXPECT_GT(highest, 0.2f);
  EXPECT_NEAR(Position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(jump.AbilityExitFixedTime - jump.AbilityEnterFixedTime, 0.9f, 0.05f) << "not on landing";
}

TEST_F(LocomotionTest, ARollNeedsMoveInputAndRestoresTheCapsuleWhenItEnds) {
  MakeCourse();
  Step(5);
  Tap(&game::CharacterInputManager::rollButton);
  Step(5);
  EXPECT_FALSE(IsActive<game::RollAbility>()) << "rolled without input";

  Stick({1, 0});
  Tap(&game::CharacterInputManager::rollButton);
  ASSERT_TRUE(IsActive<game::RollAbility>()) << ActiveName();
  EXPECT_NEAR(Yaw(), 90.0f, 1e-2f) << "rolls toward the input at once";
  EXPECT_NEAR(capsule().Height(), 1.0f, 1e-4f);
  ASSERT_TRUE(StepUntil([&] { return !IsActive<game::RollAbility>(); }, 2.0));
  EXPECT_NEAR(capsule().Height(), 1.8f, 1e-4f);
  EXPECT_GT(Position().x, 1.0f);
}

TEST_F(LocomotionTest, ZoomHeldStrafesAndTheLookAtEasesOutAfterwards) {
  MakeCourse();
  Step(5);
  input().zoomButton->IsPressed = true;
  Step(3);
  ASSERT_TRUE(IsActive<game::Strafe>()) << ActiveName();
  Step(30);
  auto& strafe = ability<game::Strafe>();
  EXPECT_GT(strafe.weight, 0.9f);
  input().zoomButton->IsPressed = false;
  Step(2);
  EXPECT_FALSE(IsActive<game::Strafe>());
  const float after = strafe.weight;
  Step(5);
  EXPECT_LT(strafe.weight, after);
  EXPECT_GT(strafe.weight, 0.0f);
}

}  // namespace
