// The course of a match: spawning with its cap and spawn points, the timer, game over, the best
// score and the start scene.

#include "tests/arena/ArenaFixture.h"

#include <set>

#include "arena/gameManageMain.h"
#include "platform/content/Resources.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/InputField.h"

namespace {

using game::gameManage;
using platform::GameObject;
using platform::Vec3;

// Plays matches in a small world and checks what the manager does to enemies, clock, scores and
// scenes. Most tests place a player and, where enemies should appear, tagged spawn points, then
// make the manager and set its fields before the first frame. After that they let frames or
// seconds pass and read the result from object tags, UI texts, the settings store or the manager's
// own flags. Two tests load the real scenes instead and press the buttons through the manager's
// methods.
class MatchTest : public testkit::ArenaFixture {
 protected:
  std::vector<GameObject*> MakeSpawnPoints(int n) {
    std::vector<GameObject*> points;
    for (int i = 0; i < n; ++i) {
      GameObject& p = world().CreateObject("Spawn" + std::to_string(i));
      p.SetTag(game::arena::kTagSpawnPoint);
      // Each point gets its own x, 10 apart (six points lie at 10 to 60), so an enemy's x is
      // enough to tell which point it came from.
      p.GetTransform().SetPosition(Vec3(10.0f * static_cast<float>(i + 1), 0, 20));
      points.push_back(&p);
    }
    return points;
  }
  size_t Enemies() { return world().FindGameObjectsWithTag(game::arena::kTagEnemy).size(); }
  platform::ui::Text& MakeText(const std::string& name, GameObject* parent = nullptr) {
    GameObject& go = world().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    return go.AddComponent<platform::ui::Text>();
  }
};

TEST_F(MatchTest, TheCapIsSeventeenEnemiesAndAFullArenaWaitsForTheNextAttempt) {
  MakePlayer(Vec3(-30, 0, -30));
  MakeSpawnPoints(4);
  gameManage& match = MakeManager();
  // With no first enemies and 16 made by hand, the count starts exactly one below the cap of 17.
  match.enemyCount = 0;
  match.createEnemyAgainCD = 1.0f;
  for (int i = 0; i < 16; ++i) MakeEnemy(Vec3(-20.0f + 2.0f * static_cast<float>(i), 0, -20));
  Frames(1);
  ASSERT_EQ(Enemies(), 16u);
  Seconds(1.05);  // the first attempt: 16 present, so one more
  EXPECT_EQ(Enemies(), 17u);
  Seconds(1.0);  // 17: none
  EXPECT_EQ(Enemies(), 17u);
  // One goes; the attempt under way already passed, the next one is an interval later.
  world().Destroy(*world().FindGameObjectsWithTag(game::arena::kTagEnemy).front());
  Frames(1);
  EXPECT_EQ(Enemies(), 16u);
  // About 2.05 s have passed and attempts come about every second, so 2.55 s is still short of the
  // third one and 3.15 s is past it.
  Seconds(0.5);
  EXPECT_EQ(Enemies(), 16u);
  Seconds(0.6);
  EXPECT_EQ(Enemies(), 17u);
}

class FirstEnemiesTest : public MatchTest, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(FirstEnemiesTest, EachStartsAtItsOwnPointWithItsOwnName) {
  world().GetRandom().Seed(GetParam());
  MakePlayer(Vec3(-30, 0, -30));
  const std::vector<GameObject*> points = MakeSpawnPoints(6);
  gameManage& match = MakeManager();
  match.enemyCount = 10;  // more than there are points: only six
  Frames(2);
  // The manager lowers its own count to the number of points it found, here from 10 to 6.
  EXPECT_EQ(match.enemyCount, 6);
  const auto enemies = world().FindObjectsOfType<game::enemy>();
  ASSERT_EQ(enemies.size(), 6u);
  std::set<float> used;
  // The division drops the remainder: 33 names over 6 enemies give slices of 5, so enemy 0 draws
  // from entries 0 to 4, enemy 5 from 25 to 29, and the last three go unused.
  const size_t slice = gameManage::enemyNameCheck.size() / 6;
  for (size_t i = 0; i < enemies.size(); ++i) {
    used.insert(enemies[i]->GetTransform().Position().x);
    // Enemy i draws from its own slice of the list (creation order).
    std::set<std::string> own(gameManage::enemyNameCheck.begin() + static_cast<long>(i * slice),
                              gameManage::enemyNameCheck.begin() + static_cast<long>((i + 1) * slice));
    // Membership is checked rather than uniqueness, because the list holds "Tracy" at both 1 and
    // 14, which lie in the slices of enemies 0 and 2.
    EXPECT_TRUE(own.count(enemies[i]->enemyName)) << i << ": " << enemies[i]->enemyName;
  }
  EXPECT_EQ(used.size(), 6u);  // six distinct points
  // A used point loses its tag, which is what keeps a later search by tag from handing it out
  // again.
  for (GameObject* p : points) EXPECT_TRUE(p->CompareTag(game::arena::kTagUntagged));
}

INSTANTIATE_TEST_SUITE_P(Seeds, FirstEnemiesTest, ::testing::Values(1u, 2u, 3u, 42u, 2024u));

TEST_F(MatchTest, WithNoSpawnPointLeftAttemptsAreSkippedAndTheMatchGoesOn) {
  MakePlayer(Vec3(-30, 0, -30));
  MakeSpawnPoints(2);
  gameManage& match = MakeManager();
  // Both points are used up by the first enemies, so later attempts fail for want of a point and
  // not because of the cap.
  match.enemyCount = 2;
  match.createEnemyAgainCD = 1.0f;
  match.timeGame = 5.0f;
  match.timeShowText = &MakeText("Time");
  Frames(1);
  ASSERT_EQ(Enemies(), 2u);
  Seconds(3.1);
  EXPECT_EQ(Enemies(), 2u);
  EXPECT_TRUE(log().Contains("no spawn point left"));
  EXPECT_FALSE(match.gameOverDO);
  // A little under 1.9 of the 5 s remain, and the text drops the fraction.
  EXPECT_EQ(match.timeShowText->GetText(), "0:1");
  Seconds(2.0);
  EXPECT_TRUE(match.gameOverDO);
}

struct TimeCase {
  double seconds;
  const char* text;
};
// Fractions are cut, not rounded (89.5 gives 1:29), and seconds below ten get no padding (65 gives
// 1:5).
constexpr TimeCase kTimeCases[] = {{90.0, "1:30"}, {89.5, "1:29"}, {65.0, "1:5"}, {60.0, "1:0"},
                                   {9.99, "0:9"},  {9.0, "0:9"},   {0.4, "0:0"}};

TEST(ArenaTimeText, HasNoLeadingZeros) {
  for (const TimeCase& c : kTimeCases) {
    const auto span = std::chrono::duration_cast<gameManage::TimeSpan>(std::chrono::duration<double>(c.seconds));
    EXPECT_EQ(gameManage::FormatTime(span), c.text) << c.seconds;
  }
}

TEST_F(MatchTest, TheTimerRunsOnTheWallClockAndShowsTheLastSeconds) {
  MakePlayer(Vec3(-30, 0, -30));
  gameManage& match = MakeManager();
  match.enemyCount = 0;
  match.timeGame = 20.0f;
  platform::ui::Text& time = MakeText("Time");
  match.timeShowText = &time;
  GameObject& last = world().CreateObject("TimeLast");
  platform::ui::Text& lastText = MakeText("timeLastText", &last);
  // Hidden from the start, so that finding it active later proves the manager switched it on.
  last.SetActive(false);
  match.timeLastUI = &last;
  // Game time crawls; the match follows the wall clock.
  world().GetTime().SetTimeScale(0.25f);
  Frames(10);
  EXPECT_EQ(time.GetText(), "0:19");
  Seconds(8.5);
  // Just under 11.5 s are left here, too early for the panel; one second later just under 10.5 s
  // are left, which shows as 10.
  EXPECT_FALSE(last.ActiveSelf());
  Seconds(1.0);
  EXPECT_TRUE(last.ActiveSelf());
  EXPECT_EQ(lastText.GetText(), "10");
  Seconds(10.5);
  EXPECT_TRUE(match.gameOverDO);
  EXPECT_FALSE(time.GetGameObject().ActiveSelf());
}

TEST_F(MatchTest, TheBestShownIsTheOneBeforeTheMatchAndOnlyAHigherScoreIsStored) {
  auto& settings = world().Service<platform::SettingsStore>();
  settings.SetInt("bestScore", 25);
  struct Match {
    int score;
    const char* bestShown;
    int bestStored;
  };
  // The three matches share one store, so their order matters: 40 beats the stored 25, 10 falls
  // short of 40, and the last 40 only ties and leaves the store as it is.
  for (const Match& m : {Match{40, "25", 40}, Match{10, "40", 40}, Match{40, "40", 40}}) {
    game::playerControl& player = MakePlayer(Vec3(-30, 0, -30));
    gameManage& match = MakeManager();
    match.enemyCount = 0;
    auto* best = match.GetGameObject().GetComponent<game::bestScore>();
    best->scoreText = &MakeText("Score");
    best->bestScoreText = &MakeText("Best");
    Frames(1);
    player.score = m.score;
    match.gameOver();
    EXPECT_EQ(best->scoreText->GetText(), std::to_string(m.score));
    EXPECT_EQ(best->bestScoreText->GetText(), m.bestShown);
    EXPECT_EQ(settings.GetInt("bestScore"), m.bestStored);
    // A second game over (eaten after the time ran out) changes nothing shown.
    match.gameOver();
    // In the first match the store already holds 40 by now, so reading it again would show 40
    // instead of 25.
    EXPECT_EQ(best->bestScoreText->GetText(), m.bestShown);
    world().Destroy(player.GetGameObject());
    world().Destroy(match.GetGameObject());
    // Lets the destruction take effect, so the next round does not run beside the old player and
    // manager.
    Frames(1);
  }
}

TEST_F(MatchTest, TheStartSceneShowsTheStoredNameAndBestAndKeepsANameWhenLeftEmpty) {
  auto& settings = world().Service<platform::SettingsStore>();
  settings.SetInt("bestScore", 77);
  settings.SetString("yourName", "たろう");
  // The settings are written before the load because the scene takes its texts from them when it
  // starts.
  ASSERT_TRUE(world().LoadSceneNow("main"));
  Frames(1);
  GameObject* bestValue = world().Find("Start/Canvas/BestScore/Value");
  ASSERT_NE(bestValue, nullptr);
  EXPECT_EQ(bestValue->GetComponent<platform::ui::Text>()->GetText(), "77");
  auto* start = world().FindObjectOfType<game::gameManageMain>();
  ASSERT_NE(start, nullptr);
  platform::ui::InputField* field = start->yourNameText.Get();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetText(), "たろう");

  field->SetText("");
  start->btnStart();
  EXPECT_EQ(settings.GetString("yourName"), "たろう");
  Frames(1);
  EXPECT_EQ(world().ActiveSceneName(), "game");
}

TEST_F(MatchTest, TheButtonsRestartTheArenaAndGoBackToTheStart) {
  ASSERT_TRUE(world().LoadSceneNow("game"));
  Frames(2);
  auto* match = world().FindObjectOfType<gameManage>();
  ASSERT_NE(match, nullptr);
  match->gameOver();
  Frames(1);
  match->btnRestart();
  Frames(2);
  EXPECT_EQ(world().ActiveSceneName(), "game");
  // The scene has the same name before and after a restart, so only a new manager with its flag
  // cleared shows that the arena was really loaded again. The old pointer belongs to the scene
  // that was left and must not be used here.
  auto* fresh = world().FindObjectOfType<gameManage>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->gameOverDO);
  fresh->btnMain();
  Frames(1);
  EXPECT_EQ(world().ActiveSceneName(), "main");
}

}  // namespace
