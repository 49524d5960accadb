// The arena scene as shipped: a match runs through physics, and the creatures eat.

#include "tests/arena/ArenaFixture.h"

#include "arena/ArenaStick.h"
#include "arena/objScore.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace {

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
  platform::Vec3 start = target->GetTransform().Position() - platform::Vec3(2.0f, 0.0f, 0.0f);
  start.y = 0.0f;
  player->GetTransform().SetPosition(start);
  world().Service<platform::Input>().SetAxis("Horizontal", 1.0f);
  Seconds(1.0);
  world().Service<platform::Input>().SetAxis("Horizontal", 0.0f);
  EXPECT_TRUE(target->GetGameObject().CompareTag(game::arena::kTagUntagged));
  EXPECT_GT(player->score, 0);
  EXPECT_NEAR(player->GetTransform().Position().y, 0.0f, 1e-6f);
  bool coin = false;
  for (const auto& r : Played()) coin = coin || r.clip == "sounds/Coin";
  EXPECT_TRUE(coin);
  Seconds(20.0);
  int enemyPoints = 0;
  for (const game::enemy* e : world().FindObjectsOfType<game::enemy>()) enemyPoints += e->score;
  EXPECT_GT(enemyPoints, 0);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(ArenaSceneTest, AMatchEndsWithinItsTime) {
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

}  // namespace
