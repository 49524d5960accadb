// The small helpers (labels, limited life, sounds, the enemy names) and what the arena does
// when its content lacks something: it logs and carries on.

#include "tests/arena/ArenaFixture.h"

#include <algorithm>
#include <filesystem>

#include "arena/existTime.h"
#include "arena/name.h"
#include "platform/content/Resources.h"
#include "platform/graphics/TextMesh.h"

namespace {

using platform::GameObject;
using platform::Vec3;

// Checks the arena's small components one at a time, then how play continues when a table, clip,
// colour list or template is missing. The fixture supplies creatures and the manager, while the
// log and the list of played sounds serve as evidence. Failures are expected to leave a log line
// and an unchanged state, so the tests usually check both.
class ArenaHelpersTest : public testkit::ArenaFixture {};

TEST_F(ArenaHelpersTest, TheEnemyNamesAreTheThirtyThreeInOrder) {
  const auto& names = game::gameManage::enemyNameCheck;
  ASSERT_EQ(names.size(), 33u);
  EXPECT_STREQ(names[0], "Shine");
  EXPECT_STREQ(names[1], "Tracy");
  EXPECT_STREQ(names[14], "Tracy");
  EXPECT_STREQ(names[29], "Favorties");
  // The comparison is by bytes, so a Latin M in the list would fail although it looks the same.
  // The hex escape ends before the y, which is no hex digit.
  EXPECT_STREQ(names[30], "\xCE\x9Cystery");  // U+039C GREEK CAPITAL LETTER MU
  EXPECT_STREQ(names[32], "Saint Soldier");
}

TEST_F(ArenaHelpersTest, ALabelFollowsItsCreatureAndGoesTheFrameAfterIt) {
  game::playerControl& player = MakePlayer(Vec3(2, 0, 3), 2.0f);
  Frames(1);
  auto labels = world().FindObjectsOfType<game::name>();
  ASSERT_EQ(labels.size(), 1u);
  GameObject& label = labels[0]->GetGameObject();
  Frames(1);
  // The creature stands at z 3 with scale 2, so half its scale puts the label at z 2.
  EXPECT_NEAR(label.GetTransform().Position().z, 3.0f - 1.0f, 1e-5f);  // behind by half its scale
  ASSERT_NE(labels[0]->Text(), nullptr);
  const auto& colours = labels[0]->colorList;
  EXPECT_NE(std::find(colours.begin(), colours.end(), labels[0]->Text()->GetColor()), colours.end());
  world().Destroy(player.GetGameObject());
  Frames(1);  // the creature goes at the end of this frame
  EXPECT_TRUE(label.IsAlive());
  Frames(1);  // the label notices in the next frame
  // The label object is gone by now, so the test searches by type instead of touching the old
  // reference.
  EXPECT_FALSE(world().FindObjectOfType<game::name>());
}

TEST_F(ArenaHelpersTest, AnEmptyColourListIsReportedAndTheLabelKeepsItsColour) {
  auto made = world().Service<platform::Resources>().Instantiate("name");
  ASSERT_TRUE(made) << made.Message();
  auto* label = (*made)->GetComponent<game::name>();
  // Cleared before the first frame, so the label has no colour to choose from when it starts.
  label->colorList.clear();
  const platform::Color before = label->Text()->GetColor();
  // A label without a living creature removes itself, so it needs one to last through the frame.
  label->parentObj = &world().CreateObject("Creature").GetTransform();
  Frames(1);
  EXPECT_TRUE(log().Contains("colorList"));
  EXPECT_EQ(label->Text()->GetColor(), before);
}

TEST_F(ArenaHelpersTest, ALimitedLifeEndsOnTime) {
  GameObject& fx = world().CreateObject("Fx");
  fx.AddComponent<game::existTime>().eTime = 0.5f;
  // The reference turns false once its object is destroyed, so it can still be asked at 0.55 s,
  // when the 0.5 s life is over.
  platform::Ref<GameObject> ref(&fx);
  Seconds(0.45);
  EXPECT_TRUE(ref);
  Seconds(0.1);
  EXPECT_FALSE(ref);
}

TEST_F(ArenaHelpersTest, AMissingClipLogsOneAndPlaysNothing) {
  game::gameManage& manager = MakeManager();
  auto* sound = manager.GetGameObject().GetComponent<game::soundResources>();
  sound->play("Coin");
  ASSERT_EQ(Played().size(), 1u);
  EXPECT_EQ(Played()[0].clip, "sounds/Coin");
  sound->play("nothing");
  EXPECT_EQ(Played().size(), 1u);
  // The failed lookup also empties the clip that "Coin" had left there, so the earlier sound is
  // not played in its place.
  EXPECT_FALSE(sound->clip);
  ASSERT_FALSE(log().Entries().empty());
  EXPECT_EQ(log().Entries().back().text, "1");
  EXPECT_EQ(log().Entries().back().level, platform::LogLevel::Error);
}

TEST_F(ArenaHelpersTest, AShortLevelTableCostsPointsNotACrash) {
  Tables t;
  // One entry only, so the lookup for level 2 runs past the table and adds nothing to the score.
  t.addCount = {1};
  game::playerControl& player = MakePlayer({}, 1.0f, t);
  Frames(1);
  player.objLevel = 2;
  player.scoreAdd();
  EXPECT_EQ(player.score, 0);
  EXPECT_TRUE(log().Contains("scoreAddCount has no entry 2"));
}

// A content folder without the arena's templates: spawns and effects are reported and skipped.
TEST_F(ArenaHelpersTest, MissingTemplatesAreReportedAndTheMatchGoesOn) {
  const auto empty = std::filesystem::temp_directory_path() / "hakoniwa-arena-empty-content";
  std::filesystem::create_directories(empty / "resources");
  // The root is switched before anything is made, so each later template or clip lookup goes to
  // the empty folder.
  world().Service<platform::Resources>().SetContentRoot(empty);
  game::playerControl& player = MakePlayer();
  GameObject& point = world().CreateObject("Spawn");
  point.SetTag(game::arena::kTagSpawnPoint);
  game::gameManage& match = MakeManager();
  match.enemyCount = 1;
  match.timeGame = 2.0f;
  game::enemy& creature = MakeEnemy(Vec3(0.1f, 0, 0), 0.5f);
  Frames(1);
  EXPECT_TRUE(log().Contains("cannot create 'enemy'"));
  EXPECT_TRUE(log().Contains("cannot create 'name'"));
  player.scoreLevel = 1;
  // Called directly, so the bite does not depend on the physics step reporting the overlap.
  player.OnTriggerStay(ColliderOf(creature));
  // Destruction is only requested at this point; the creature is still there to be asked.
  EXPECT_TRUE(creature.GetGameObject().IsDestroyRequested());
  EXPECT_TRUE(log().Contains("cannot create 'eat_fx'"));
  const auto& lines = log().Entries();  // and the sound: no clip there either
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const platform::LogEntry& e) { return e.text == "1"; }));
  // Runs past the 2 s match, showing that the timer still ends it after all the failed lookups.
  Seconds(2.5);
  EXPECT_TRUE(match.gameOverDO);
}

}  // namespace
