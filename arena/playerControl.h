#pragma once
// playerControl: the player's creature in the arena. It scores what its mouth (a trigger
// child tagged "score") takes, rises in level past each threshold (growing, and widening the
// camera's view), eats lower-level enemies that lie completely inside it and is eaten by
// higher-level ones. Steering it is the scene's business (ArenaSteering); this component only
// keeps it on the ground plane.

#include "arena/ArenaCommon.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/CollisionListener.h"
#include "platform/physics/TriggerListener.h"
#include "platform/routine/Routine.h"

namespace platform {
class Camera;
class GameObject;
namespace ui {
class Text;
}
}  // namespace platform

namespace game {

class soundResources;

class playerControl : public platform::Behaviour,
                      public platform::TriggerListener,
                      public platform::CollisionListener {
 public:
  /// Seconds a "+" popup stays on screen.
  static constexpr double kPopupLife = 2.0;

  arena::LevelTable<int> scoreAddCount = arena::MakeTable<int>();
  arena::LevelTable<int> scoreAddEnemyCount = arena::MakeTable<int>();
  arena::LevelTable<int> scoreLevelCount = arena::MakeTable<int>();
  arena::LevelTable<float> cameraField = arena::MakeTable<float>();
  arena::LevelTable<float> scaleNum = arena::MakeTable<float>();
  /// Level of the score object just eaten (set by the object before it calls scoreAdd).
  int objLevel = 0;
  /// Template of the "+" popup: the text of the object tagged "scoreAddText".
  platform::Ref<platform::ui::Text> scoreAddText;
  int score = 0;
  float veclity = 0.0f;
  float veclityScale = 0.0f;
  platform::Ref<platform::Camera> camera;
  platform::Ref<platform::Transform> player;
  float scaleNumTemp = 1.0f;
  bool cameraChangeDO = false;
  bool scaleChangeDO = false;
  int scoreLevel = 0;
  /// The player has been eaten; contacts are ignored from then on.
  bool gameOverDO = false;
  platform::Ref<soundResources> sr;
  /// Level of the enemy just eaten.
  int scoreLevelEnemy = 0;

  /// Score the score object just eaten (objLevel).
  void scoreAdd();
  /// Score the enemy just eaten (scoreLevelEnemy).
  void scoreAddEnemy();
  /// Show the score and rise a level when it passed the current threshold.
  void scoreAddPlay();

  void OnTriggerEnter(platform::Collider& other) override { Contact(other); }
  void OnTriggerStay(platform::Collider& other) override { Contact(other); }
  void OnCollisionEnter(const platform::Collision& c) override { Contact(*c.collider); }
  void OnCollisionStay(const platform::Collision& c) override { Contact(*c.collider); }

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void ShowPopup(int amount);
  platform::Routine DestroyLater(platform::Ref<platform::GameObject> popup, double seconds);
  void Contact(platform::Collider& other);
  void PlaySound(const char* clip);
};

}  // namespace game
