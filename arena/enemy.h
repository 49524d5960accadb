#pragma once
// enemy: a computer-controlled creature. It wanders from score object to score object (the
// nearest one of its level or below), swallows each with a one-second pause, grows by level,
// eats smaller creatures that lie completely inside it, and, once it has outgrown the player,
// hunts the player for a while.
//
// Its colliders (template "enemy"): a kinematic rigid body on the root with a solid core and
// a body-sized trigger (what it touches), and a mouth: a trigger child tagged "score" below the
// ground, which a score object reaches only after this enemy let it fall through (contact rule).

#include <string>

#include "arena/ArenaCommon.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/CollisionListener.h"
#include "platform/physics/TriggerListener.h"
#include "platform/routine/Routine.h"

namespace game {

class enemy : public platform::Behaviour, public platform::TriggerListener, public platform::CollisionListener {
 public:
  /// Distance within which an enemy that may hunt goes for the player.
  static constexpr float kHuntRange = 20.0f;
  /// Distance below which an enemy slows down as it arrives at its target.
  static constexpr float kSlowDownRange = 6.0f;
  /// Horizontal distance below which a score object touched is swallowed.
  static constexpr float kSwallowRange = 1.0f;
  static constexpr double kSwallowPause = 1.0;
  /// Points for eating another enemy (no level check follows).
  static constexpr int kEnemyEatenPoints = 5;

  arena::LevelTable<int> scoreAddCount = arena::MakeTable<int>();
  arena::LevelTable<int> scoreLevelCount = arena::MakeTable<int>();
  arena::LevelTable<float> scaleNum = arena::MakeTable<float>();
  /// Level of the score object just eaten (set by the object before it calls scoreAdd).
  int objLevel = 0;
  int score = 0;
  /// Display name, set by the match manager when it creates the enemy.
  std::string enemyName;
  /// Base speed, units per second; varied by up to a third when first enabled.
  float speed = 3.0f;
  float veclityScale = 0.0f;
  platform::Ref<platform::Transform> enemyObj;
  float scaleNumTemp = 1.0f;
  bool scaleChangeDO = false;
  int scoreLevel = 0;
  /// Current target: a score object or the player.
  platform::Ref<platform::Transform> objToGet;
  float speedTemp = 0.0f;
  platform::Ref<platform::Transform> player;
  bool eatPlayerDO = false;
  bool standByDO = false;
  platform::Ref<platform::GameObject> closest;

  /// The nearest score object this enemy may eat; keeps the previous answer when none.
  platform::GameObject* FindClosestEnemy();
  /// Score the object just eaten (objLevel) and maybe rise a level.
  void scoreAdd();

  void OnTriggerEnter(platform::Collider& other) override { Contact(other); }
  void OnTriggerStay(platform::Collider& other) override { Contact(other); }
  void OnCollisionEnter(const platform::Collision& c) override { Contact(*c.collider); }
  void OnCollisionStay(const platform::Collision& c) override { Contact(*c.collider); }

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  void Grow(float dt);
  void FollowTarget(float dt);
  void Hunt();
  void Contact(platform::Collider& other);
  void SwallowScoreObject(platform::Collider& other);
  void MeetEnemy(enemy& other);
  platform::Routine StandBy();
  platform::Routine StopHunting(double seconds);
};

}  // namespace game
