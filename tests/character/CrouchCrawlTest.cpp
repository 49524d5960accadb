// Crouch and crawl on the real character template, under ceilings built in code.

#include <gtest/gtest.h>

#include "character/CrawlAbility.h"
#include "character/CrouchAbility.h"
#include "platform/physics/CapsuleCollider.h"
#include "tests/testkit/CharacterFixture.h"

namespace {

using game::CrawlAbility;
using game::CrouchAbility;

class CrouchCrawlTest : public testkit::CharacterFixture {
 protected:
  platform::CapsuleCollider& capsule() { return *character().GetComponent<platform::CapsuleCollider>(); }
  /// Settle, standing, for a few steps.
  void Settle() { Step(5); }
};

TEST_F(CrouchCrawlTest, ACeilingInTheCrawlBandStartsACrawlByItself) {
  // Sphere-cast distance from the feet = underside height - the capsule's radius (0.3).
  // Just above the band the ceiling leaves room to crouch, and the crouch takes it.
  struct Case {
    float distance;
    bool crawls;
  };
  const Case kCases[] = {{0.6f, true}, {0.75f, true}, {0.76f, false}};
  for (const auto& [distance, crawls] : kCases) {
    m_world = std::make_unique<platform::World>();
    ASSERT_TRUE(app::PrepareWorld(world(), HAKONIWA_CONTENT_DIR).Ok());
    MakeCourse();
    Settle();
    ASSERT_TRUE(IsActive<game::FreeLocomotion>());
    AddCeiling(distance + 0.3f, -2.0f, 2.0f);
    Step(3);
    EXPECT_EQ(IsActive<CrawlAbility>(), crawls) << "ceiling at cast distance " << distance << ": " << ActiveName();
    EXPECT_EQ(IsActive<CrouchAbility>(), !crawls) << distance;
  }
}

TEST_F(CrouchCrawlTest, ACrouchedCharacterStandsUpOnAPressOnlyWhereThereIsRoom) {
  MakeCourse();
  Settle();
  AddCeiling(1.3f, -2.0f, 2.0f);  // too low to stand, high enough to crouch
  Step(3);
  ASSERT_TRUE(IsActive<CrouchAbility>()) << ActiveName();
  EXPECT_NEAR(capsule().Height(), 1.0f, 1e-4f);

  Tap(&game::CharacterInputManager::crouchButton);
  Step(10);
  EXPECT_TRUE(IsActive<CrouchAbility>()) << "stood up under the ceiling";

  // Out from under it: it stays crouched until a press asks it to stand.
  PlaceAt({6, 0, 0});
  Step(10);
  EXPECT_TRUE(IsActive<CrouchAbility>());
  Tap(&game::CharacterInputManager::crouchButton);
  Step(5);
  EXPECT_FALSE(IsActive<CrouchAbility>()) << ActiveName();
  EXPECT_NEAR(capsule().Height(), 1.8f, 1e-4f);
}

TEST_F(CrouchCrawlTest, CrouchNeedsATallerCapsuleAndNeverInterruptsACrawl) {
  MakeCourse();
  Settle();
  auto& crouch = ability<CrouchAbility>();
  EXPECT_TRUE(crouch.TryEnterAbility());
  system().ChangeCapsuleSize(1.0f);
  EXPECT_FALSE(crouch.TryEnterAbility()) << "already at the crouched height";
  system().ChangeCapsuleSize(1.8f);

  // Crawling under a crouch-height ceiling: the crouch does not take over by itself.
  Tap(&game::CharacterInputManager::crawlButton);
  Step(3);
  ASSERT_TRUE(IsActive<CrawlAbility>()) << ActiveName();
  AddCeiling(1.3f, -2.0f, 2.0f);
  Step(30);
  EXPECT_TRUE(IsActive<CrawlAbility>()) << ActiveName();
}

TEST_F(CrouchCrawlTest, NoMovingByInputDuringTheCrawlsEnterAnimation) {
  MakeCourse();
  Settle();
  Tap(&game::CharacterInputManager::crawlButton);
  ASSERT_TRUE(IsActive<CrawlAbility>()) << ActiveName();
  // Input to the front right while the stand-to-crawl plays: no turning, no movement amounts.
  Stick({1, 1});
  const float yaw = Yaw();
  Step(20);
  EXPECT_EQ(ability<CrawlAbility>().CurrentStatePlaying(), "Stand to Crawl");
  EXPECT_NEAR(Yaw(), yaw, 1e-3f);
  // Once the loop plays the same input turns it (slowly: no turning on the spot).
  ASSERT_TRUE(StepUntil([&] { return ability<CrawlAbility>().CurrentStatePlaying() == "Crawl"; }, 2.0));
  Step(20);
  EXPECT_GT(std::abs(Yaw() - yaw), 1.0f);
}

TEST_F(CrouchCrawlTest, TheScriptedCrawlPressIsALeaveRequestOnceTheLoopPlays) {
  // AutoCrawl leaves the button "just pressed": latched again every frame, which the crawl
  // reads in its own step (the system's step runs before the check that consumes it).
  MakeCourse();
  Settle();
  input().AutoCrawl();
  Step(2);
  ASSERT_TRUE(IsActive<CrawlAbility>()) << ActiveName();
  ASSERT_TRUE(StepUntil([&] { return ability<CrawlAbility>().CurrentStatePlaying() == "Crawl To Stand"; }, 3.0));
  EXPECT_TRUE(ability<CrawlAbility>().m_FinishOnAnimationEnd);
  ASSERT_TRUE(StepUntil([&] { return !IsActive<CrawlAbility>(); }, 2.0));
  EXPECT_NEAR(capsule().Height(), 1.8f, 1e-4f);
}

}  // namespace
