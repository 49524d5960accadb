#pragma once
// gameManage: one arena match. When first enabled it hands the level tables to the player,
// creates the first enemies at distinct spawn points with names from separate slices of the
// name list, and starts the wall-clock timer; each physics step it spawns another enemy every
// createEnemyAgainCD seconds (up to 17 at once) and counts the time down; it ends the match
// when the time is up or the player is eaten. On the manager object (tagged "gameManage"),
// beside bestScore and soundResources.

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "arena/ArenaCommon.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform::ui {
class Text;
}

namespace game {

class enemy;

class gameManage : public platform::Behaviour {
 public:
  using TimeSpan = platform::Clock::TimePoint::duration;
  /// A spawn attempt creates an enemy only while at most this many are in the scene.
  static constexpr size_t kSpawnWhileAtMost = 16;
  /// The last-seconds panel shows from this many seconds left.
  static constexpr double kLastSeconds = 11.0;
  static constexpr const char* kStartScene = "main";
  /// The enemy names, in this order ("Tracy" twice; entry 30 begins with a Greek capital mu).
  static const std::array<const char*, 33> enemyNameCheck;

  platform::Ref<platform::ui::Text> scoreText;
  arena::LevelTable<int> scoreAddCount = arena::MakeTable<int>();
  arena::LevelTable<int> scoreAddEnemyCount = arena::MakeTable<int>();
  arena::LevelTable<int> scoreLevelCount = arena::MakeTable<int>();
  arena::LevelTable<float> cameraField = arena::MakeTable<float>();
  arena::LevelTable<float> scaleNum = arena::MakeTable<float>();
  platform::Ref<platform::ui::Text> timeShowText;
  /// Seconds a match lasts.
  float timeGame = 90.0f;
  platform::Ref<platform::GameObject> gameOverUI;
  /// Enemies created at match start (no more than there are spawn points).
  int enemyCount = 5;
  std::vector<std::string> enemyName;
  /// Seconds between spawn attempts.
  float createEnemyAgainCD = 5.0f;
  /// The last-seconds panel; its child "timeLastText" shows the seconds.
  platform::Ref<platform::GameObject> timeLastUI;
  /// Game time of the next spawn attempt.
  double timeTemp = 0.0;
  platform::Ref<platform::GameObject> player;
  bool gameOverDO = false;
  /// Wall-clock time of the match start and end.
  platform::Clock::TimePoint lastTime{};
  platform::Clock::TimePoint nowTime{};
  /// Time left.
  TimeSpan textTime{};

  /// End the match: show the game-over panel, show and record the score, hide the timer.
  void gameOver();
  /// Play the arena again (reload the active scene).
  void btnRestart();
  /// Back to the start scene.
  void btnMain();

  /// "M:S" of a time span, both plain integers ("1:5", "0:9").
  static std::string FormatTime(TimeSpan span);

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  enemy* CreateEnemy(platform::GameObject& point);
  void SpawnStep();
  void TimerStep();

  bool m_reportedNoSpawnPoint = false;
};

}  // namespace game
