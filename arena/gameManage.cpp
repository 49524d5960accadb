/*
 * Runs a match from setup to result. Start passes the level tables on, places the first enemies
 * and notes the starting times; after that each physics step tries a spawn and then updates the
 * countdown, until gameOverDO stops both. Spawn points are tracked by their tag alone, so taking
 * the tag off a point uses it up. The countdown follows the World's clock while spawning follows
 * game time, and the two values must not be mixed.
 */
#include "arena/gameManage.h"

#include "arena/bestScore.h"
#include "arena/enemy.h"
#include "arena/playerControl.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace game {

// The order matters, since Start divides the list into slices by index.
const std::array<const char*, 33> gameManage::enemyNameCheck = {
    "Shine",     "Tracy",    "Kobe",       "Lucifer mike", "tigerman", "SPIKE",        "Alexander",
    "eggegger",  "Jigsaw",   "super boy",  "Hornnie",      "jacquelyn", "Paul",        "Iverson",
    "Tracy",     "Luis",     "THEBALM",    "Cowboy St",    "horizon",  "Chistian",     "Virginia",
    "Vaughan",   "Killer Blade", "Cedric", "Kevin",        "Mo Maek",  "Conclude",     "Ace Killek",
    "Machine gun", "Favorties", "\u039Cystery", "Spherica", "Saint Soldier"};

std::string gameManage::FormatTime(TimeSpan span) {
  // Fractions are cut off and minutes wrap at 60: 65.9 seconds gives "1:5", and 3700 seconds gives
  // "1:40".
  const auto totalSeconds = std::chrono::duration_cast<std::chrono::seconds>(span).count();
  const long long minutes = (totalSeconds / 60) % 60;
  const long long seconds = totalSeconds % 60;
  return std::to_string(minutes) + ":" + std::to_string(seconds);
}

void gameManage::Start() {
  platform::World& world = GetWorld();
  enemyName.assign(enemyNameCheck.begin(), enemyNameCheck.end());

  player = world.FindWithTag(arena::kTagPlayer);
  if (auto* control = player ? player->GetComponent<playerControl>() : nullptr) {
    control->scoreAddCount = scoreAddCount;
    control->scoreAddEnemyCount = scoreAddEnemyCount;
    control->scoreLevelCount = scoreLevelCount;
    control->cameraField = cameraField;
    control->scaleNum = scaleNum;
  } else {
    world.GetLog().Error("gameManage: no object tagged \"Player\" with a playerControl");
  }

  const int points = static_cast<int>(world.FindGameObjectsWithTag(arena::kTagSpawnPoint).size());
  // Each pass below uses up one point, so this cap keeps the list from running empty: 5 enemies
  // wanted with 3 points makes 3.
  if (enemyCount > points) enemyCount = points;
  for (int i = 0; i < enemyCount; ++i) {
    // Looked up afresh on each pass, because the point used last has lost its tag and must not be
    // drawn again.
    const std::vector<platform::GameObject*> free = world.FindGameObjectsWithTag(arena::kTagSpawnPoint);
    platform::GameObject& point = *free[static_cast<size_t>(world.GetRandom().Range(0, static_cast<int>(free.size())))];
    if (enemy* created = CreateEnemy(point)) {
      // Separate slices of the list: the first enemies never share a name.
      const int slice = static_cast<int>(enemyName.size()) / enemyCount;
      // With 33 names and 5 enemies a slice is 6 long: enemy 0 draws from 0 to 5, enemy 4 from 24
      // to 29, and 30 to 32 are not drawn here. More enemies than names makes the slice 0, and all
      // take the first name.
      const int index = slice == 0 ? 0 : world.GetRandom().Range(i * slice, i * slice + slice);
      created->enemyName = enemyName[static_cast<size_t>(index)];
    }
    // The point is used up even when no enemy came of it, and later spawns cannot use it either.
    point.SetTag(arena::kTagUntagged);
  }

  lastTime = world.GetClock().Now();
  timeTemp = world.GetTime().TimeSinceStart() + createEnemyAgainCD;
}

enemy* gameManage::CreateEnemy(platform::GameObject& point) {
  platform::GameObject* made = arena::Spawn(GetWorld(), "enemy", point.GetTransform().Position(), nullptr, "gameManage");
  if (!made) return nullptr;
  auto* created = made->GetComponent<enemy>();
  if (!created) {
    GetWorld().GetLog().Error("gameManage: template \"enemy\" has no enemy component");
    return nullptr;
  }
  // The enemy reads these tables when it scores and grows, so they are handed over right after it
  // is made.
  created->scoreAddCount = scoreAddCount;
  created->scoreLevelCount = scoreLevelCount;
  created->scaleNum = scaleNum;
  return created;
}

void gameManage::FixedUpdate() {
  if (gameOverDO) return;
  SpawnStep();
  TimerStep();
}

void gameManage::SpawnStep() {
  platform::World& world = GetWorld();
  if (!(world.GetTime().TimeSinceStart() > timeTemp)) return;
  // With 16 enemies present one more is made, which gives the maximum of 17.
  if (world.FindGameObjectsWithTag(arena::kTagEnemy).size() <= kSpawnWhileAtMost) {
    const std::vector<platform::GameObject*> free = world.FindGameObjectsWithTag(arena::kTagSpawnPoint);
    if (free.empty()) {
      // Every point was used at the start: the match goes on with the enemies it has.
      if (!m_reportedNoSpawnPoint) {
        world.GetLog().Warning("gameManage: no spawn point left (tag \"enemyCreatPoint\"); spawn attempts are skipped");
        m_reportedNoSpawnPoint = true;
      }
    } else {
      // Unlike in Start, the point keeps its tag, so later attempts can draw it again.
      platform::GameObject& point = *free[static_cast<size_t>(world.GetRandom().Range(0, static_cast<int>(free.size())))];
      if (enemy* created = CreateEnemy(point)) {
        const int index = world.GetRandom().Range(0, static_cast<int>(enemyName.size()));
        if (!enemyName.empty()) created->enemyName = enemyName[static_cast<size_t>(index)];
        arena::Spawn(world, "dead_fx", created->GetTransform().Position(), nullptr, "gameManage");
      }
    }
  }
  // Counted from now whether or not an enemy was made, so a skipped attempt is not made up for.
  timeTemp = world.GetTime().TimeSinceStart() + createEnemyAgainCD;
}

void gameManage::TimerStep() {
  platform::World& world = GetWorld();
  // The end is worked out anew each step, so changing timeGame during a match moves it.
  nowTime = lastTime + std::chrono::duration_cast<TimeSpan>(std::chrono::duration<double>(timeGame));
  textTime = nowTime - world.GetClock().Now();
  if (textTime <= TimeSpan::zero()) {
    gameOver();
    // gameOver has hidden the timer, so the labels below are left as they are.
    return;
  }
  if (platform::ui::Text* text = timeShowText.Get()) text->SetText(FormatTime(textTime));
  if (textTime <= std::chrono::duration_cast<TimeSpan>(std::chrono::duration<double>(kLastSeconds))) {
    if (platform::GameObject* panel = timeLastUI.Get()) {
      panel->SetActive(true);
      platform::Transform* child = panel->GetTransform().Find("timeLastText");
      auto* text = child ? child->GetGameObject().GetComponent<platform::ui::Text>() : nullptr;
      // Whole seconds only: with 10.9 seconds left it reads 10, and during the last second 0.
      if (text) text->SetText(std::to_string(std::chrono::duration_cast<std::chrono::seconds>(textTime).count() % 60));
    }
  }
}

void gameManage::gameOver() {
  // Once over, stays over: the player eaten after the time ran out must not show the new best.
  if (gameOverDO) return;
  gameOverDO = true;
  if (platform::GameObject* panel = gameOverUI.Get()) panel->SetActive(true);
  if (auto* best = GetGameObject().GetComponent<bestScore>()) {
    const auto* control = player ? player->GetComponent<playerControl>() : nullptr;
    // A player that no longer exists, or has no playerControl, counts as a score of 0.
    best->score = control ? control->score : 0;
    best->showScore();
  }
  if (platform::ui::Text* text = timeShowText.Get()) text->GetGameObject().SetActive(false);
}

// Goes by the active scene's name, so whichever arena is being played is the one that restarts.
void gameManage::btnRestart() { GetWorld().LoadScene(GetWorld().ActiveSceneName()); }

void gameManage::btnMain() { GetWorld().LoadScene(kStartScene); }

}  // namespace game
