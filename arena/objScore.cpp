/*
 * Runs a score object through a cycle of being eaten, waiting and returning. A mouth's trigger
 * contact hands objLevel to the eater and has it score, then the tag and collider are taken away
 * and Respawn starts. Both come back only at the end of that routine, so the object is taken once
 * per cycle.
 */
#include "arena/objScore.h"

#include "arena/ArenaCommon.h"
#include "arena/enemy.h"
#include "arena/playerControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/routine/RoutineScheduler.h"

namespace game {

void objScore::Start() {
  GetGameObject().SetTag(arena::kTagScoreObject);
  // objLevel is read once here, so it must be set before Start; level 2 gives a mass of 20.
  if (auto* body = GetGameObject().GetComponent<platform::Rigidbody>()) body->SetMass(10.0f * static_cast<float>(objLevel));
  pos = GetTransform().Position();
  rot = GetTransform().EulerAngles();
}

void objScore::OnTriggerEnter(platform::Collider& other) {
  if (!other.GetGameObject().CompareTag(arena::kTagMouth)) return;
  platform::Transform* eaterTransform = other.GetTransform().Parent();
  if (!eaterTransform) return;
  platform::GameObject& eater = eaterTransform->GetGameObject();
  if (eater.CompareTag(arena::kTagPlayer)) {
    auto* player = eater.GetComponent<playerControl>();
    // Returning here leaves the object in play: it is removed only after an eater has scored.
    if (!player) return;
    player->objLevel = objLevel;
    player->scoreAdd();
  } else {
    auto* creature = eater.GetComponent<enemy>();
    if (!creature) return;
    creature->objLevel = objLevel;
    creature->scoreAdd();
  }
  GetGameObject().SetTag(arena::kTagUntagged);
  // Switching the collider off ends its pairs at once: no second mouth can take it this step.
  if (auto* collider = GetGameObject().GetComponent<platform::Collider>()) collider->SetEnabled(false);
  platform::StartRoutine(*this, Respawn());
}

platform::Routine objScore::Respawn() {
  co_await platform::WaitSeconds{kFreezeDelay};
  if (auto* body = GetGameObject().GetComponent<platform::Rigidbody>()) {
    // Frozen where it is: it comes back at rest, not with the speed it was falling at.
    body->SetVelocity(platform::Vec3(0.0f));
    body->SetAngularVelocity(platform::Vec3(0.0f));
    body->SetKinematic(true);
  }
  co_await platform::WaitSeconds{kRespawnDelay};
  if (auto* body = GetGameObject().GetComponent<platform::Rigidbody>()) body->SetKinematic(false);
  // Moved before the collider is enabled, so it cannot touch things where it was frozen. It
  // returns one unit above its start: y 0.2 becomes 1.2.
  GetTransform().SetPosition(pos + platform::Vec3(0.0f, 1.0f, 0.0f));
  GetTransform().SetEulerAngles(rot);
  GetGameObject().SetTag(arena::kTagScoreObject);
  if (auto* collider = GetGameObject().GetComponent<platform::Collider>()) {
    collider->SetEnabled(true);
    collider->SetTrigger(false);
  }
}

}  // namespace game
