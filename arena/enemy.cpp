/*
 * Steers one creature. Each physics step eases its size towards its level's, then either picks a
 * target or moves towards the one it has, and last lets a hunt override that choice. Touch
 * callbacks all end in Contact, which swallows score objects or settles a meeting with another
 * enemy. The two halves share objToGet, standByDO and eatPlayerDO, and the delayed routines clear
 * these flags later, so a change to one of them affects movement, eating and hunting alike.
 */
#include "arena/enemy.h"

#include <cmath>

#include "arena/ScoreObjectIndex.h"
#include "arena/name.h"
#include "arena/objScore.h"
#include "arena/playerControl.h"
#include "platform/graphics/TextMesh.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/routine/RoutineScheduler.h"

namespace game {

namespace {

// Takes the x scale alone as the diameter, which fits because Grow sets the scale from a single
// number.
float Radius(const platform::Transform& t) { return 0.5f * t.LocalScale().x; }

}  // namespace

void enemy::Start() {
  platform::World& world = GetWorld();
  scoreLevel = 0;
  scaleNumTemp = GetTransform().LocalScale().x;
  // A speed of 3 ends up between 2 and 4. This must come before speedTemp copies it.
  speed += world.GetRandom().Range(-speed / 3.0f, speed / 3.0f);
  speedTemp = speed;
  enemyObj = &GetTransform();
  if (platform::GameObject* p = world.FindWithTag(arena::kTagPlayer)) player = &p->GetTransform();
  if (platform::GameObject* label = arena::Spawn(world, "name", GetTransform().Position(), nullptr, "enemy")) {
    if (auto* tag = label->GetComponent<name>()) {
      tag->parentObj = &GetTransform();
      if (platform::TextMesh* text = tag->Text()) text->SetText(enemyName);
    }
  }
}

void enemy::FixedUpdate() {
  const float dt = GetWorld().GetTime().DeltaTime();
  Grow(dt);
  if (!objToGet) {
    // The new target is followed from the next step on.
    if (platform::GameObject* found = FindClosestEnemy()) objToGet = &found->GetTransform();
  } else if (!standByDO) {
    FollowTarget(dt);
  }
  if (eatPlayerDO) Hunt();
}

void enemy::Grow(float dt) {
  if (!scaleChangeDO) return;
  const float target = arena::TableAt(scaleNum, scoreLevel, GetWorld(), "scaleNum");
  // veclityScale holds the damping's velocity between steps, so it must not be reset while the
  // size is changing.
  scaleNumTemp = platform::math::SmoothDamp(scaleNumTemp, target, veclityScale, 0.6f, dt);
  GetTransform().SetLocalScale(platform::Vec3(scaleNumTemp));
  // Stops within 0.1 of the target and keeps that size; the next rise in scoreAdd starts the
  // easing again.
  if (std::abs(scaleNumTemp - target) < 0.1f) scaleChangeDO = false;
}

void enemy::FollowTarget(float dt) {
  platform::Transform& self = GetTransform();
  platform::Transform& target = *objToGet;
  platform::Vec3 flat = target.Position();
  flat.y = 0.0f;
  const platform::Vec3 here = self.Position();
  const platform::Vec3 toward = flat - here;
  // A direction of almost no length gives no usable rotation, so the old heading is kept.
  if (platform::math::SqrLength(toward) > 1e-12f) {
    self.SetRotation(platform::math::Slerp(self.Rotation(), platform::math::LookRotation(toward), 3.0f * dt));
  }
  self.SetPosition(here + self.Forward() * (speedTemp * dt));
  const float distance = platform::math::Distance(self.Position(), target.Position());
  // With speed 3 and 2 units to go this gives 2 * 3 / 6 + 0.5 = 1.5. The added 0.5 keeps the enemy
  // moving at the very end; StandBy restores full speed.
  if (distance < kSlowDownRange) speedTemp = distance * speed / kSlowDownRange + 0.5f;
  // Swallowing takes the tag off a score object, so other enemies chasing the same one let go of
  // it here.
  if (&target != player.Get() && !target.GetGameObject().CompareTag(arena::kTagScoreObject)) objToGet = nullptr;
}

void enemy::Hunt() {
  platform::Transform* prey = player.Get();
  if (!prey) return;
  const bool near = platform::math::Distance(GetTransform().Position(), prey->Position()) < kHuntRange;
  if (!near) return;
  // The timer starts on a switch to the player, not on each step of the chase.
  if (objToGet.Get() != prey) {
    objToGet = prey;
    platform::StartRoutine(*this, StopHunting(GetWorld().GetRandom().Range(10, 30)));
  }
  const auto* control = prey->GetGameObject().GetComponent<playerControl>();
  // A player who has caught up ends the hunt at once: at level 3 against 3 the enemy gives up.
  if (objToGet.Get() == prey && control && control->scoreLevel >= scoreLevel) {
    eatPlayerDO = false;
    objToGet = nullptr;
  }
}

platform::Routine enemy::StopHunting(double seconds) {
  // After the wait any target is dropped, and FixedUpdate picks a new one. Only scoreAdd can set
  // eatPlayerDO again.
  co_await platform::WaitSeconds{seconds};
  objToGet = nullptr;
  eatPlayerDO = false;
}

platform::GameObject* enemy::FindClosestEnemy() {
  if (platform::GameObject* found =
          GetWorld().Service<ScoreObjectIndex>().FindNearest(GetTransform().Position(), scoreLevel)) {
    closest = found;
  }
  // With no match the previous object is returned; if it has lost its tag meanwhile, FollowTarget
  // drops it after one step.
  return closest.Get();
}

void enemy::scoreAdd() {
  platform::World& world = GetWorld();
  score += arena::TableAt(scoreAddCount, objLevel, world, "scoreAddCount");
  // The threshold must be passed, not just reached: at 10, a score of 10 stays and 11 rises. A
  // call rises one level at most, and the last level is kept.
  if (score > arena::TableAt(scoreLevelCount, scoreLevel, world, "scoreLevelCount")) {
    scoreLevel = std::min(scoreLevel + 1, arena::LastIndex(scoreLevelCount ? scoreLevelCount->size() : 0));
    scaleChangeDO = true;
    const auto* control = player ? player->GetGameObject().GetComponent<playerControl>() : nullptr;
    eatPlayerDO = control && control->scoreLevel < scoreLevel;
  }
}

void enemy::Contact(platform::Collider& other) {
  // This check and the one on the other enemy keep a creature already due for destruction from
  // eating or being eaten again.
  if (GetGameObject().IsDestroyRequested()) return;
  platform::GameObject& object = other.GetGameObject();
  if (object.CompareTag(arena::kTagScoreObject)) {
    SwallowScoreObject(other);
  } else if (object.CompareTag(arena::kTagEnemy) && !object.IsDestroyRequested()) {
    if (auto* creature = object.GetComponent<enemy>(); creature && creature != this) MeetEnemy(*creature);
  }
}

void enemy::SwallowScoreObject(platform::Collider& other) {
  platform::GameObject& object = other.GetGameObject();
  const auto* item = object.GetComponent<objScore>();
  if (!item || item->objLevel > scoreLevel) return;
  platform::Vec3 flat = object.GetTransform().Position();
  flat.y = 0.0f;
  // Touching alone is not enough; the Stay callbacks lead here again until the object is close.
  if (platform::math::Distance(GetTransform().Position(), flat) >= kSwallowRange) return;
  // No longer solid: it sinks through the ground into this enemy's mouth below.
  other.SetTrigger(true);
  // Without the tag, Contact no longer takes this object for food, so one swallow starts one
  // pause.
  object.SetTag(arena::kTagUntagged);
  objToGet = nullptr;
  // The next step may already choose a new target, but the enemy does not move until StandBy
  // clears this.
  standByDO = true;
  platform::StartRoutine(*this, StandBy());
}

platform::Routine enemy::StandBy() {
  co_await platform::WaitSeconds{kSwallowPause};
  standByDO = false;
  speedTemp = speed;
}

void enemy::MeetEnemy(enemy& other) {
  const float d = platform::math::Distance(GetTransform().Position(), other.GetTransform().Position());
  const float mine = Radius(GetTransform());
  const float theirs = Radius(other.GetTransform());
  // The smaller one must lie wholly inside: radii 2 and 0.5 need a distance below 1.5. Equal
  // levels leave both alone.
  if (other.scoreLevel < scoreLevel && d < mine - theirs) {
    GetWorld().Destroy(other.GetGameObject());
    arena::Spawn(GetWorld(), "eat_fx", GetTransform().Position(), &GetTransform(), "enemy");
    score += kEnemyEatenPoints;
  } else if (other.scoreLevel > scoreLevel && d < theirs - mine) {
    GetWorld().Destroy(GetGameObject());
  }
}

}  // namespace game
