/*
 * Describes the arena's component types to the platform's registry: each chain names a type's
 * fields and binds each name to a member, with limits or a read-only mark where needed. Fields
 * bind straight to their members, except gameManage's level tables, which pass through a getter
 * and setter pair because they are not held as plain vectors. Nothing is created or run here; the
 * behaviours use the values later.
 */
#include "arena/ArenaContent.h"

#include "arena/ArenaButton.h"
#include "arena/ArenaSigns.h"
#include "arena/ArenaStick.h"
#include "arena/ArenaSteering.h"
#include "arena/bestScore.h"
#include "arena/cameraRay.h"
#include "arena/enemy.h"
#include "arena/existTime.h"
#include "arena/gameManage.h"
#include "arena/gameManageMain.h"
#include "arena/name.h"
#include "arena/objScore.h"
#include "arena/playerControl.h"
#include "arena/soundResources.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

// The manager's level tables are authored as plain lists and held as shared tables.
template <class T, arena::LevelTable<T> gameManage::*Member>
const std::vector<T>& GetTable(const gameManage& g) {
  // The reference points into the table held now; SetTable puts another in its place, so don't
  // keep it across a set.
  return *(g.*Member);
}
template <class T, arena::LevelTable<T> gameManage::*Member>
void SetTable(gameManage& g, std::vector<T> values) {
  // Swaps in a new table instead of writing into the held one, which others may share.
  g.*Member = arena::MakeTable<T>(std::move(values));
}

}  // namespace

// Range and ReadOnly qualify the field just before them, so a field inserted between the two would
// take over the limit or mark.
void RegisterArenaComponents(platform::ComponentRegistry& r) {
  r.RegisterComponent<gameManage>()
      .Field("scoreText", &gameManage::scoreText)
      .Property("scoreAddCount", &GetTable<int, &gameManage::scoreAddCount>, &SetTable<int, &gameManage::scoreAddCount>)
      .Property("scoreAddEnemyCount", &GetTable<int, &gameManage::scoreAddEnemyCount>,
                &SetTable<int, &gameManage::scoreAddEnemyCount>)
      .Property("scoreLevelCount", &GetTable<int, &gameManage::scoreLevelCount>,
                &SetTable<int, &gameManage::scoreLevelCount>)
      .Property("cameraField", &GetTable<float, &gameManage::cameraField>, &SetTable<float, &gameManage::cameraField>)
      .Property("scaleNum", &GetTable<float, &gameManage::scaleNum>, &SetTable<float, &gameManage::scaleNum>)
      .Field("timeShowText", &gameManage::timeShowText)
      .Field("timeGame", &gameManage::timeGame)
      .Range(0, 86400)
      .Field("gameOverUI", &gameManage::gameOverUI)
      .Field("enemyCount", &gameManage::enemyCount)
      .Range(0, 1000)
      .Field("enemyName", &gameManage::enemyName)
      .Field("createEnemyAgainCD", &gameManage::createEnemyAgainCD)
      .Range(0, 86400)
      .Field("timeLastUI", &gameManage::timeLastUI)
      .Field("gameOverDO", &gameManage::gameOverDO)
      .ReadOnly();
  r.RegisterComponent<gameManageMain>().Field("yourNameText", &gameManageMain::yourNameText);
  r.RegisterComponent<bestScore>()
      .Field("scoreText", &bestScore::scoreText)
      .Field("bestScoreText", &bestScore::bestScoreText)
      .Field("score", &bestScore::score);
  // ArenaSigns compares parentObj with the player's Transform to find the label to hide when the
  // creature is eaten.
  r.RegisterComponent<name>().Field("parentObj", &name::parentObj).Field("colorList", &name::colorList);
  r.RegisterComponent<existTime>().Field("eTime", &existTime::eTime).Range(0, 86400);
  // All three are state of the running match, hence read-only; ArenaSigns polls scoreLevel and
  // gameOverDO every frame.
  r.RegisterComponent<playerControl>()
      .Field("score", &playerControl::score)
      .ReadOnly()
      .Field("scoreLevel", &playerControl::scoreLevel)
      .ReadOnly()
      .Field("gameOverDO", &playerControl::gameOverDO)
      .ReadOnly();
  r.RegisterComponent<enemy>()
      .Field("speed", &enemy::speed)
      .Range(0, 1000)
      .Field("enemyName", &enemy::enemyName)
      .ReadOnly()
      .Field("score", &enemy::score)
      .ReadOnly()
      .Field("scoreLevel", &enemy::scoreLevel)
      .ReadOnly();
  // ScoreObjectIndex keeps its own copy of objLevel and does not reread it when the object merely
  // moves, so changing the level of a live object calls for its Refresh.
  r.RegisterComponent<objScore>().Field("objLevel", &objScore::objLevel).Range(0, 1000);
  r.RegisterComponent<cameraRay>();
  r.RegisterComponent<soundResources>().Field("clip", &soundResources::clip);
  // The lower limit of fieldHalfSize matters: FixedUpdate clamps between -fieldHalfSize and
  // fieldHalfSize, and std::clamp is undefined when the low bound exceeds the high one.
  r.RegisterComponent<ArenaSteering>()
      .Field("speed", &ArenaSteering::speed)
      .Range(0, 1000)
      .Field("fieldHalfSize", &ArenaSteering::fieldHalfSize)
      .Range(0, 100000);
  // A signSeconds of 0 turns the level-up sign off: its age starts at 0, and 0 >= 0 hides it
  // before it is ever shown.
  r.RegisterComponent<ArenaSigns>()
      .Field("levelText", &ArenaSigns::levelText)
      .Field("levelUpSign", &ArenaSigns::levelUpSign)
      .Field("endCaption", &ArenaSigns::endCaption)
      .Field("eatenText", &ArenaSigns::eatenText)
      .Field("timeUpText", &ArenaSigns::timeUpText)
      .Field("signSeconds", &ArenaSigns::signSeconds)
      .Range(0, 60);
  // The minimum of 1 matches the floor Push puts under its divisor, so Push and the knob's
  // placement use the same radius.
  r.RegisterComponent<ArenaStick>()
      .Field("radius", &ArenaStick::radius)
      .Range(1, 10000)
      .Field("knob", &ArenaStick::knob);
  // Names the values of ArenaButton's call field, registered next; a new enumerator needs its own
  // pair here.
  r.RegisterEnum<ArenaButton::Call>("ArenaButton.Call", {{"btnStart", ArenaButton::Call::btnStart},
                                                         {"btnRestart", ArenaButton::Call::btnRestart},
                                                         {"btnMain", ArenaButton::Call::btnMain}});
  r.RegisterComponent<ArenaButton>()
      .Field("call", &ArenaButton::call)
      .Field("manage", &ArenaButton::manage)
      .Field("manageMain", &ArenaButton::manageMain);
}

}  // namespace game
