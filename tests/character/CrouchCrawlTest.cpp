// Crouch and crawl on the real character template, under ceilings built in code.

#include <gtest/gtest.h>

#include <cmath>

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

// A ceiling too low to crouch under is forgotten once the character is out from under it: a
// probe that finds no ceiling found room, so a crouch press in the open crouches again.
TEST_F(CrouchCrawlTest, OutFromUnderALowCeilingTheCrouchHasRoomAgain) {
  MakeCourse();
  Settle();
  AddCeiling(0.9f, -2.0f, 2.0f);  // in the crawl band: too low to crouch
  Step(3);
  ASSERT_TRUE(IsActive<CrawlAbility>()) << ActiveName();
  ASSERT_FALSE(ability<CrouchAbility>().IsHeightEnoughToCrouch);

  PlaceAt({6, 0, 0});
  StepSecondsOf(1.0);  // past the crawl's enter animation
  Tap(&game::CharacterInputManager::crawlButton);
  ASSERT_TRUE(StepUntil([this] { return IsActive<game::FreeLocomotion>(); }, 3.0)) << ActiveName();
  Step(5);
  Tap(&game::CharacterInputManager::crouchButton);
  Step(3);
  EXPECT_TRUE(IsActive<CrouchAbility>()) << ActiveName();
}

TEST_F(CrouchCrawlTest, InMidAirTheCrouchSeesOnlyCeilingsAboveTheCharacter) {
  MakeCourse();
  Settle();
  AddCeiling(1.3f, -2.0f, 2.0f);  // above the world origin
  PlaceAt({60, 20, 60});          // far off the course, falling
  EXPECT_TRUE(ability<CrouchAbility>().IsFreeAbove());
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

TEST_F(CrouchCrawlTest, AScriptedCrawlPressActsAsOnePressAndTheCrawlGoesOnAtTheLoopsSpeed) {
  // The stage's scripted crawl sets the press once and leaves it: it must not also read as the
  // request to stand up once the loop plays.
  MakeCourse();
  Settle();
  input().AutoCrawl();
  Stick({0, 1});
  ASSERT_TRUE(StepUntil([&] { return IsActive<CrawlAbility>(); }, 0.2)) << ActiveName();
  ASSERT_TRUE(StepUntil([&] { return ability<CrawlAbility>().CurrentStatePlaying() == "Crawl"; }, 3.0));
  Step(25);  // up to speed
  const float z0 = Position().z;
  for (int i = 0; i < 150; ++i) {
    Step();
    ASSERT_EQ(ability<CrawlAbility>().CurrentStatePlaying(), "Crawl") << "after " << i * kStep << " s";
  }
  EXPECT_NEAR((Position().z - z0) / 3.0f, 0.6f, 0.06f) << "crawling speed, units/s";

  // A second scripted press is the request to stand up.
  input().AutoCrawl();
  ASSERT_TRUE(StepUntil([&] { return ability<CrawlAbility>().CurrentStatePlaying() == "Crawl To Stand"; }, 0.2));
  ASSERT_TRUE(StepUntil([&] { return !IsActive<CrawlAbility>(); }, 2.0));
  EXPECT_NEAR(capsule().Height(), 1.8f, 1e-4f);
}

TEST_F(CrouchCrawlTest, ACrawlUnderARoofItCannotStandUnderStaysDown) {
  // The roof's underside is 0.6 above the ground: lower than the crawl band, so only the
  // standing capsule's room decides. Its layer (25) is a ceiling layer but not a ground layer.
  MakeCourse();
  Settle();
  Tap(&game::CharacterInputManager::crawlButton);
  ASSERT_TRUE(StepUntil([&] { return ability<CrawlAbility>().CurrentStatePlaying() == "Crawl"; }, 3.0));
  AddCeiling(0.6f, -2.0f, 2.0f);
  Step(5);
  Tap(&game::CharacterInputManager::crawlButton);
  Step(100);
  EXPECT_TRUE(IsActive<CrawlAbility>()) << ActiveName();
  EXPECT_EQ(ability<CrawlAbility>().CurrentStatePlaying(), "Crawl");
  EXPECT_LT(capsule().Height(), 0.6f);
  EXPECT_LT(Position().y, 0.1f) << "ejected on top of the roof";

  // Out from under it, the same press stands it up.
  PlaceAt({6, 0, 0});
  StepSecondsOf(1.0);  // past the crawl's enter animation
  Tap(&game::CharacterInputManager::crawlButton);
  ASSERT_TRUE(StepUntil([&] { return !IsActive<CrawlAbility>(); }, 3.0)) << ActiveName();
  EXPECT_NEAR(capsule().Height(), 1.8f, 1e-4f);
}

TEST_F(CrouchCrawlTest, TheCrawlTurnsTowardInputBesideOrBehindIt) {
  struct Case {
    Vec2 stick;
    float yaw;
  };
  const Case kCases[] = {{{1, 0}, 90.0f}, {{-1, -1}, 225.0f}, {{0, -1}, 180.0f}};
  for (const auto& [stick, yaw] : kCases) {
    m_world = std::make_unique<platform::World>();
    ASSERT_TRUE(app::PrepareWorld(world(), HAKONIWA_CONTENT_DIR).Ok());
    MakeCourse();
    Settle();
    Tap(&game::CharacterInputManager::crawlButton);
    ASSERT_TRUE(StepUntil([&] { return ability<CrawlAbility>().CurrentStatePlaying() == "Crawl"; }, 3.0));
    Stick(stick);
    StepSecondsOf(5.0);
    const float off = std::abs(std::remainder(Yaw() - yaw, 360.0f));
    EXPECT_LT(off, 10.0f) << "input toward yaw " << yaw << ": faces " << Yaw();
    EXPECT_EQ(ability<CrawlAbility>().CurrentStatePlaying(), "Crawl");
  }
}

TEST_F(CrouchCrawlTest, CrawlingOffAnEdgeFallsAndLands) {
  // A 2-unit block; the character crawls off its far edge.
  MakeCourse({0, 2, 0});
  AddBox("Block", {0, 1, 0}, {3, 2, 3});
  Settle();
  Tap(&game::CharacterInputManager::crawlButton);
  ASSERT_TRUE(StepUntil([&] { return ability<CrawlAbility>().CurrentStatePlaying() == "Crawl"; }, 3.0));
  Stick({0, 1});
  bool fell = false;
  ASSERT_TRUE(StepUntil([&] {
    fell = fell || (IsActive<game::FallAbility>() && Position().y > 0.5f);
    return Position().y < 0.05f && system().IsGrounded;
  }, 8.0)) << "at " << Position().y << " in " << ActiveName();
  EXPECT_TRUE(fell) << "no fall on the way down";
  ASSERT_TRUE(StepUntil([&] { return IsActive<game::FreeLocomotion>(); }, 2.0)) << ActiveName();
  EXPECT_NEAR(capsule().Height(), 1.8f, 1e-4f);
}

}  // namespace
