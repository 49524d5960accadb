// The arena scene as shipped: a match runs through physics, and the creatures eat.

#include "tests/arena/ArenaFixture.h"

#include "arena/ArenaSigns.h"
#include "arena/ArenaStick.h"
#include "arena/objScore.h"
#include "platform/input/Input.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// The base constructor has prepared the world by the time SetUp runs. Loading the scene in SetUp
// allows a fatal assertion, so no test body runs without its scene.
class ArenaSceneTest : public testkit::ArenaFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(world().LoadSceneNow("game")); }
  size_t Errors() { return log().Count(platform::LogLevel::Error); }
};

TEST_F(ArenaSceneTest, ThePlayerEatsWhatItsMouthTouchesAndEnemiesSwallowTheirTargets) {
  Frames(1);
  auto* player = world().FindObjectOfType<game::playerControl>();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(world().FindObjectsOfType<game::enemy>().size(), 6u);
  // Steer into the first score object from its left.
  auto* target = world().FindObjectOfType<game::objScore>();
  ASSERT_NE(target, nullptr);
  // The player starts two units to the left of the object and on the ground, whatever the object's
  // own height, so a full push along the horizontal axis carries it straight into the object.
  platform::Vec3 start = target->GetTransform().Position() - platform::Vec3(2.0f, 0.0f, 0.0f);
  start.y = 0.0f;
  player->GetTransform().SetPosition(start);
  world().Service<platform::Input>().SetAxis("Horizontal", 1.0f);
  Seconds(1.0);
  world().Service<platform::Input>().SetAxis("Horizontal", 0.0f);
  // An eaten score object loses its tag and can still be asked for it here, so being eaten is read
  // from the tag and not from the object being gone.
  EXPECT_TRUE(target->GetGameObject().CompareTag(game::arena::kTagUntagged));
  EXPECT_GT(player->score, 0);
  EXPECT_NEAR(player->GetTransform().Position().y, 0.0f, 1e-6f);
  // The whole record is searched, because other sounds may have followed the coin by now.
  bool coin = false;
  for (const auto& r : Played()) coin = coin || r.clip == "sounds/Coin";
  EXPECT_TRUE(coin);
  // The player is no longer steered, and the enemies get 1200 frames to reach targets of their
  // own.
  Seconds(20.0);
  int enemyPoints = 0;
  for (const game::enemy* e : world().FindObjectsOfType<game::enemy>()) enemyPoints += e->score;
  EXPECT_GT(enemyPoints, 0);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(ArenaSceneTest, AMatchEndsWithinItsTime) {
  // This is 5460 frames of 1/60 s, with the wall clock moved along by the same amount.
  Seconds(91.0);
  auto* match = world().FindObjectOfType<game::gameManage>();
  ASSERT_NE(match, nullptr);
  EXPECT_TRUE(match->gameOverDO);
  EXPECT_TRUE(match->gameOverUI->ActiveSelf());
  EXPECT_EQ(Errors(), 0u);
}

// The stick's knob shows the push: at the axes' offset from the centre (capped at the radius),
// back at the centre when let go.
TEST_F(ArenaSceneTest, TheStickKnobFollowsThePush) {
  auto* stick = world().FindObjectOfType<game::ArenaStick>();
  ASSERT_NE(stick, nullptr);
  ASSERT_TRUE(stick->knob);
  const auto& knob = platform::ui::RectTransform::Of(*stick->knob);
  auto& input = world().Service<platform::Input>();
  input.SetAxis("Horizontal", 0.6f);
  input.SetAxis("Vertical", -0.8f);
  Frames(1);
  // The push (0.6, -0.8) has length 1, so it lies exactly on the rim and each axis is simply
  // scaled by the radius. The later push (1, 1) has length 1.41 and must be pulled back to the
  // radius.
  EXPECT_NEAR(knob.AnchoredPosition().x, 0.6f * stick->radius, 1e-3f);
  EXPECT_NEAR(knob.AnchoredPosition().y, -0.8f * stick->radius, 1e-3f);
  input.SetAxis("Horizontal", 1.0f);
  input.SetAxis("Vertical", 1.0f);
  Frames(1);
  EXPECT_NEAR(glm::length(knob.AnchoredPosition()), stick->radius, 1e-3f);
  input.SetAxis("Horizontal", 0.0f);
  input.SetAxis("Vertical", 0.0f);
  Frames(1);
  EXPECT_EQ(knob.AnchoredPosition(), platform::Vec2(0.0f));
}

// The signs of the player's fortunes: the level shown, a sign that pops up and goes when the
// level rises, and the caption that tells how the match ended.
TEST_F(ArenaSceneTest, LevelUpShowsASignForAMoment) {
  Frames(1);
  auto* signs = world().FindObjectOfType<game::ArenaSigns>();
  auto* player = world().FindObjectOfType<game::playerControl>();
  ASSERT_TRUE(signs && player && signs->levelText && signs->levelUpSign);
  EXPECT_EQ(signs->levelText->GetText(), "Lv.1");
  EXPECT_FALSE(signs->levelUpSign->ActiveSelf());
  // The threshold is read from the scene's own table, so the test holds for any table. One point
  // more is needed because a level is left when the score exceeds its entry, not when it equals
  // it.
  player->score = (*player->scoreLevelCount)[0] + 1;
  player->scoreAddPlay();
  Frames(1);
  // The text counts from 1 while scoreLevel counts from 0, so level 1 reads as Lv.2.
  EXPECT_EQ(signs->levelText->GetText(), "Lv.2");
  EXPECT_TRUE(signs->levelUpSign->ActiveSelf());
  // The extra 0.1 s is six frames of margin past the sign's time.
  Seconds(signs->signSeconds + 0.1);
  EXPECT_FALSE(signs->levelUpSign->ActiveSelf());
}

// The level shown is that of the first active creature tagged as the player, whichever that
// is from frame to frame.
TEST_F(ArenaSceneTest, LevelShownFollowsTheFirstActivePlayer) {
  Frames(1);
  auto* signs = world().FindObjectOfType<game::ArenaSigns>();
  auto* player = world().FindObjectOfType<game::playerControl>();
  ASSERT_TRUE(signs && player && signs->levelText);
  platform::GameObject& other = world().CreateObject("OtherPlayer");
  other.SetTag(game::arena::kTagPlayer);
  // Level 2 would read as Lv.3, which tells the two creatures apart in the text.
  other.AddComponent<game::playerControl>().scoreLevel = 2;
  Frames(1);
  EXPECT_EQ(signs->levelText->GetText(), "Lv.1");
  player->GetGameObject().SetActive(false);
  Frames(1);
  EXPECT_EQ(signs->levelText->GetText(), "Lv.3");
  // Returning to Lv.1 shows that the choice is made anew and does not stick to the creature that
  // took over. Removing the tag below must have the same effect as deactivating.
  player->GetGameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(signs->levelText->GetText(), "Lv.1");
  player->GetGameObject().SetTag(game::arena::kTagUntagged);
  Frames(1);
  EXPECT_EQ(signs->levelText->GetText(), "Lv.3");
}

// The parameter is added through WithParamInterface because ArenaSceneTest already derives from
// testing::Test, and TestWithParam would bring in a second copy of it.
class ArenaEndTest : public ArenaSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ArenaEndTest, TheCaptionSaysHowTheMatchEnded) {
  const bool eaten = GetParam();
  Frames(1);
  auto* signs = world().FindObjectOfType<game::ArenaSigns>();
  auto* player = world().FindObjectOfType<game::playerControl>();
  auto* match = world().FindObjectOfType<game::gameManage>();
  ASSERT_TRUE(signs && player && match && signs->endCaption);
  // The match ends the same way in both cases. The player's own flag, set before the next frame,
  // is what selects the caption and hides the creature.
  match->gameOver();
  player->gameOverDO = eaten;
  Frames(1);
  EXPECT_EQ(signs->endCaption->GetText(), eaten ? signs->eatenText : signs->timeUpText);
  EXPECT_EQ(player->GetGameObject().GetComponent<platform::MeshRenderer>()->Enabled(), !eaten)
      << "an eaten creature leaves the view";
}

INSTANTIATE_TEST_SUITE_P(Ends, ArenaEndTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Eaten" : "TimeUp"; });

}  // namespace
