// The creatures' rules: who eats whom, how scores raise levels, which score object an enemy
// goes for.

#include "tests/arena/ArenaFixture.h"

#include "arena/objScore.h"

namespace {

using game::enemy;
using game::playerControl;
using platform::Vec3;

// What one contact between the player and an enemy leads to, seen from the player.
enum class Outcome { Nothing, PlayerEats, PlayerEaten };

// One contact: the levels and scales of both creatures and the distance between their centres
// along x. A scale is a diameter, so a creature's radius is half of it.
struct EatCase {
  const char* what;
  int playerLevel;
  int enemyLevel;
  float playerScale;
  float enemyScale;
  float distance;
  Outcome outcome;
};

// Scales 2 and 1 give radii 1 and 0.5, so the smaller lies inside while the centres are closer
// than 0.5. At 0.4 it is eaten, at 0.6 it sticks out, and at exactly 0.5 nothing happens because
// the comparison is strict.
constexpr EatCase kEatCases[] = {
    {"equal levels, small enemy deep inside", 1, 1, 3.0f, 1.0f, 0.0f, Outcome::Nothing},
    {"equal levels, small player deep inside", 1, 1, 1.0f, 3.0f, 0.0f, Outcome::Nothing},
    {"lower enemy completely inside", 2, 0, 2.0f, 1.0f, 0.4f, Outcome::PlayerEats},
    {"lower enemy only overlapping", 2, 0, 2.0f, 1.0f, 0.6f, Outcome::Nothing},
    {"lower enemy at exactly the radius difference", 2, 0, 2.0f, 1.0f, 0.5f, Outcome::Nothing},
    {"lower level but larger enemy", 2, 0, 1.0f, 3.0f, 0.0f, Outcome::Nothing},
    {"higher enemy with the player inside", 0, 2, 1.0f, 2.0f, 0.4f, Outcome::PlayerEaten},
    {"higher enemy only overlapping", 0, 2, 1.0f, 2.0f, 0.6f, Outcome::Nothing},
};

// Parameterised and plain tests share this fixture. The plain ones have no parameter and must not
// call GetParam().
class EatingTest : public testkit::ArenaFixture, public ::testing::WithParamInterface<EatCase> {};

// The contact is delivered by calling OnTriggerStay directly, so the result depends on levels,
// scales and distance and not on when physics reports a touch.
TEST_P(EatingTest, LevelDecidesAndTheSmallerMustLieCompletelyInside) {
  const EatCase& c = GetParam();
  game::gameManage& manager = MakeManager();
  platform::GameObject& panel = world().CreateObject("GameOver");
  // The panel starts hidden, so finding it active afterwards shows that the match was ended by
  // this contact.
  panel.SetActive(false);
  manager.gameOverUI = &panel;
  playerControl& player = MakePlayer(Vec3(0.0f), c.playerScale);
  enemy& creature = MakeEnemy(Vec3(c.distance, 0.0f, 0.0f), c.enemyScale);
  Frames(1);  // first-enable hooks: the enemy starts at level 0, so levels are set after
  player.scoreLevel = c.playerLevel;
  creature.scoreLevel = c.enemyLevel;

  player.OnTriggerStay(ColliderOf(creature));

  // Eating requests the destruction, and the object can still be queried until it is carried out.
  const bool eaten = creature.GetGameObject().IsDestroyRequested();
  EXPECT_EQ(eaten, c.outcome == Outcome::PlayerEats);
  EXPECT_EQ(player.gameOverDO, c.outcome == Outcome::PlayerEaten);
  EXPECT_EQ(manager.gameOverDO, c.outcome == Outcome::PlayerEaten);
  EXPECT_EQ(panel.ActiveSelf(), c.outcome == Outcome::PlayerEaten);
  // The points come from entry 0 of the table, which is 5. The entry at the player's own level 2
  // would be 20.
  EXPECT_EQ(player.score, c.outcome == Outcome::PlayerEats ? 5 : 0);  // scoreAddEnemyCount[0]
  // The empty check comes first because back() on an empty record is undefined. The same sound is
  // expected whichever of the two is eaten.
  const bool killSound = !Played().empty() && Played().back().clip == "sounds/kill";
  EXPECT_EQ(killSound, c.outcome != Outcome::Nothing);
}

INSTANTIATE_TEST_SUITE_P(Creatures, EatingTest, ::testing::ValuesIn(kEatCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The small enemy is at level 0 and lies at the player's centre with radius 0.25 against 0.5, so
// it would be eaten by a player still in the match. The game-over flag is what has to prevent it.
TEST_F(EatingTest, AnEatenPlayerIgnoresLaterContacts) {
  MakeManager();
  playerControl& player = MakePlayer(Vec3(0.0f), 1.0f);
  enemy& big = MakeEnemy(Vec3(0.0f), 3.0f);
  enemy& small = MakeEnemy(Vec3(0.0f), 0.5f);
  Frames(1);
  big.scoreLevel = 3;
  player.scoreLevel = 1;
  player.OnTriggerStay(ColliderOf(big));
  ASSERT_TRUE(player.gameOverDO);
  player.OnTriggerStay(ColliderOf(small));
  EXPECT_FALSE(small.GetGameObject().IsDestroyRequested());
  EXPECT_EQ(player.score, 0);
  // The eaten creature stays in the scene.
  Frames(1);
  EXPECT_TRUE(player.IsAlive());
}

TEST_F(EatingTest, EnemiesEatSmallerEnemiesForFivePointsAndNoLevel) {
  // The player stands far away, so it takes no part in the contacts.
  MakePlayer(Vec3(50, 0, 50));
  enemy& big = MakeEnemy(Vec3(0.0f), 2.0f);
  enemy& small = MakeEnemy(Vec3(0.3f, 0, 0), 1.0f);
  enemy& peer = MakeEnemy(Vec3(-0.2f, 0, 0), 0.5f);
  Frames(1);
  big.scoreLevel = 2;
  big.score = 8;  // 5 more passes the first threshold (10), but eating creatures checks none
  peer.scoreLevel = 2;

  // The peer is well inside, at distance 0.2 with radii 1 and 0.25, so equal levels are the reason
  // that nothing happens.
  big.OnTriggerStay(ColliderOf(peer));  // equal level: nothing, whatever the sizes
  EXPECT_FALSE(peer.GetGameObject().IsDestroyRequested());
  // Here the contact reaches the smaller creature first. It goes without giving points to the
  // larger one, whose own contact afterwards finds it already leaving, so the score stays at 8.
  small.OnTriggerStay(ColliderOf(big));  // the smaller one, inside a higher level, is gone
  EXPECT_TRUE(small.GetGameObject().IsDestroyRequested());
  big.OnTriggerStay(ColliderOf(small));  // already going: not eaten twice
  EXPECT_EQ(big.score, 8);

  // A fresh victim is needed for the contact seen from the larger side. Its centre is about 0.28
  // away, less than the radius difference of 0.5.
  enemy& other = MakeEnemy(Vec3(0.2f, 0, 0.2f), 1.0f);
  Frames(1);
  big.OnTriggerStay(ColliderOf(other));
  EXPECT_TRUE(other.GetGameObject().IsDestroyRequested());
  EXPECT_EQ(big.score, 13);
  EXPECT_EQ(big.scoreLevel, 2);
}

// ---------------------------------------------------------------------------------------------
// Levels

struct LevelCase {
  // One gain of points: where the creature starts, how much the score object gives and the level
  // expected afterwards. The start level is also the index of the threshold to pass.
  const char* what;
  int startLevel;
  int startScore;
  int gain;
  int levelAfter;
};

// Thresholds 10, 30, 60, 100, 150: a creature leaves level i when its score exceeds entry i.
constexpr LevelCase kLevelCases[] = {
    {"below the threshold", 0, 5, 5, 0},
    {"past the threshold", 0, 5, 6, 1},
    {"past two thresholds at once: one level", 0, 0, 35, 1},
    {"at the last level it stays there", 4, 140, 35, 4},
    {"past the last threshold from the level before", 3, 99, 2, 4},
};

class LevelTest : public testkit::ArenaFixture, public ::testing::WithParamInterface<LevelCase> {
 protected:
  // Puts the case's gain at entry 0, so a score object of level 0 gives exactly that many points.
  // It reads the parameter, so the plain tests of this fixture fill their own tables.
  Tables GainTable() {
    Tables t;
    t.addCount = {GetParam().gain, 0, 0};
    return t;
  }
};

// A gain of 35 from zero passes both 10 and 30 but raises the level by one, because a single score
// is compared with the current level's threshold alone.
TEST_P(LevelTest, PlayerRisesAtMostOneLevelPerScore) {
  const LevelCase& c = GetParam();
  game::gameManage& manager = MakeManager(GainTable());  // the manager hands its tables over
  platform::GameObject& textObject = world().CreateObject("ScoreText");
  manager.scoreText = &textObject.AddComponent<platform::ui::Text>();
  playerControl& player = MakePlayer({}, 1.0f, GainTable());
  Frames(1);
  // Level and score are set after the first frame, so that the start hooks cannot overwrite them.
  player.scoreLevel = c.startLevel;
  player.score = c.startScore;
  player.objLevel = 0;
  player.scoreAdd();
  EXPECT_EQ(player.scoreLevel, c.levelAfter);
  EXPECT_EQ(player.score, c.startScore + c.gain);
  EXPECT_EQ(manager.scoreText->GetText(), "Score:" + std::to_string(c.startScore + c.gain));
  const int threshold = Tables{}.levelCount[static_cast<size_t>(c.startLevel)];
  // The growth flag follows the threshold and not the level. At the last level 140 + 35 = 175
  // exceeds 150, so the flag is set although the level stays at 4.
  EXPECT_EQ(player.scaleChangeDO, c.startScore + c.gain > threshold);
  ASSERT_FALSE(Played().empty());
  EXPECT_EQ(Played().back().clip, "sounds/Coin");
}

// Runs the same cases as the player, so both kinds of creature must keep to one rule for rising.
TEST_P(LevelTest, EnemyRisesAtMostOneLevelPerScore) {
  const LevelCase& c = GetParam();
  MakePlayer(Vec3(40, 0, 40));
  enemy& creature = MakeEnemy(Vec3(0.0f), 1.0f, 0, GainTable());
  Frames(1);
  creature.scoreLevel = c.startLevel;
  creature.score = c.startScore;
  creature.objLevel = 0;
  creature.scoreAdd();
  EXPECT_EQ(creature.scoreLevel, c.levelAfter);
  EXPECT_EQ(creature.score, c.startScore + c.gain);
}

INSTANTIATE_TEST_SUITE_P(Creatures, LevelTest, ::testing::ValuesIn(kLevelCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The first object gives 35 points and one level, although 35 is already above the next threshold.
// The second gives a single point, and that is enough for the level still owed.
TEST_F(LevelTest, TheNextScoreAfterADoubleThresholdRaisesAgain) {
  Tables t;
  t.addCount = {35, 1, 0};
  playerControl& player = MakePlayer({}, 1.0f, t);
  Frames(1);
  player.objLevel = 0;
  player.scoreAdd();
  ASSERT_EQ(player.scoreLevel, 1);
  player.objLevel = 1;
  player.scoreAdd();  // 36 > 30
  EXPECT_EQ(player.scoreLevel, 2);
}

TEST_F(LevelTest, GrowingEasesTheScaleAndTheViewToTheLevelsValues) {
  Tables t;
  t.addCount = {11, 0, 0};
  MakeManager(t);
  platform::GameObject& cam = world().CreateObject("Camera");
  cam.SetTag(game::arena::kTagMainCamera);
  auto& camera = cam.AddComponent<platform::Camera>();
  playerControl& player = MakePlayer({}, 1.0f, t);
  Frames(1);
  player.objLevel = 0;
  player.scoreAdd();
  ASSERT_EQ(player.scoreLevel, 1);
  // After twelve frames the scale must lie strictly between the old and the new value, which rules
  // out a jump.
  Seconds(0.2);
  const float partway = player.GetTransform().LocalScale().x;
  EXPECT_GT(partway, 1.0f);
  EXPECT_LT(partway, 1.4f);
  Seconds(5.0);
  // Both flags must clear by themselves once the values have settled, and the tolerances below
  // allow the easing to end near its goal instead of exactly on it.
  EXPECT_FALSE(player.scaleChangeDO);
  EXPECT_FALSE(player.cameraChangeDO);
  EXPECT_NEAR(player.GetTransform().LocalScale().x, 1.4f, 0.1f);
  EXPECT_NEAR(camera.m_FieldOfView, 64.0f, 0.1f);
}

// The gain of 11 takes the enemy to level 1 while the player is at 0, and that difference starts
// the hunt.
TEST_F(LevelTest, AnEnemyThatOutgrowsThePlayerStartsToHunt) {
  playerControl& player = MakePlayer(Vec3(5, 0, 0));
  Tables t;
  t.addCount = {11, 0, 0};
  enemy& creature = MakeEnemy(Vec3(0.0f), 1.0f, 0, t);
  Frames(1);
  creature.objLevel = 0;
  creature.scoreAdd();
  ASSERT_TRUE(creature.eatPlayerDO);
  Frames(3);
  EXPECT_EQ(creature.objToGet.Get(), &player.GetTransform());
  // The player catches up: the hunt is off.
  player.scoreLevel = 1;
  // With both at level 1 the enemy can no longer eat the player, so it has to give up the flag and
  // the target within these frames.
  Frames(3);
  EXPECT_FALSE(creature.eatPlayerDO);
  EXPECT_NE(creature.objToGet.Get(), &player.GetTransform());
}

// ---------------------------------------------------------------------------------------------
// Targets

class TargetTest : public testkit::ArenaFixture {
 protected:
  // The object gets no collider, so a test that needs it to be touched must add one.
  platform::GameObject& MakeScoreObject(const Vec3& at, int level) {
    platform::GameObject& go = world().CreateObject("Score");
    go.GetTransform().SetPosition(at);
    go.AddComponent<game::objScore>().objLevel = level;
    return go;
  }
};

// The nearer object has level 1 and the farther one level 0. At level 0 the enemy must pass over
// the nearer one, and at level 1 both are allowed, so distance decides.
TEST_F(TargetTest, AnEnemyIgnoresScoreObjectsAboveItsLevel) {
  MakePlayer(Vec3(40, 0, 40));
  enemy& creature = MakeEnemy(Vec3(0.0f));
  platform::GameObject& nearHigh = MakeScoreObject(Vec3(1, 0, 0), 1);
  platform::GameObject& farLow = MakeScoreObject(Vec3(5, 0, 0), 0);
  Frames(1);
  EXPECT_EQ(creature.FindClosestEnemy(), &farLow);
  creature.scoreLevel = 1;
  EXPECT_EQ(creature.FindClosestEnemy(), &nearHigh);
}

TEST_F(TargetTest, WithNothingToEatTheLastChoiceIsKept) {
  MakePlayer(Vec3(40, 0, 40));
  enemy& creature = MakeEnemy(Vec3(0.0f));
  platform::GameObject& low = MakeScoreObject(Vec3(3, 0, 0), 0);
  MakeScoreObject(Vec3(1, 0, 0), 2);
  Frames(1);
  ASSERT_EQ(creature.FindClosestEnemy(), &low);
  low.SetTag(game::arena::kTagUntagged);  // eaten meanwhile
  // The tag was changed behind the index's back, so the index is told to look again before the
  // next search.
  world().Service<game::ScoreObjectIndex>().Invalidate();
  // The remaining object has level 2, too high for this enemy, so the search finds nothing and
  // returns the earlier choice instead of null.
  EXPECT_EQ(creature.FindClosestEnemy(), &low);
}

TEST_F(TargetTest, AnEnemyWalksToItsTargetAndSwallowsIt) {
  MakePlayer(Vec3(40, 0, 40));
  enemy& creature = MakeEnemy(Vec3(0.0f));
  platform::GameObject& target = MakeScoreObject(Vec3(0, 0.2f, 4), 0);
  target.AddComponent<platform::SphereCollider>();
  Frames(2);
  ASSERT_EQ(creature.objToGet.Get(), &target.GetTransform());
  Seconds(5.0);
  // The distance is measured to the point on the ground below the target, because the target sits
  // 0.2 higher than the enemy walks.
  const float d = platform::math::Distance(creature.GetTransform().Position(), Vec3(0, 0, 4));
  EXPECT_LT(d, 1.0f);
  // Touching it within reach: it drops out of play and the enemy pauses to swallow it.
  creature.OnTriggerStay(*target.GetComponent<platform::Collider>());
  // Losing the tag takes the object out of later searches, and turning its collider into a trigger
  // stops it from blocking others.
  EXPECT_TRUE(target.CompareTag(game::arena::kTagUntagged));
  EXPECT_TRUE(target.GetComponent<platform::Collider>()->IsTrigger());
  EXPECT_TRUE(creature.standByDO);
  EXPECT_FALSE(creature.objToGet);
  // The pause must be over within 66 frames.
  Seconds(1.1);
  EXPECT_FALSE(creature.standByDO);
}

}  // namespace
