/*
 * Keeps the character's health and switches its body between animated capsule and rag-doll. Awake
 * gathers the bodies and colliders and registers handlers for three global events, through which
 * damage, healing and restarts arrive. A fatal hit runs Die, which stops the motor and animator,
 * frees the limbs and may start a timed routine that raises "Restart"; its handler reloads the
 * scene.
 */
#include "character/Health.h"

#include <algorithm>

#include "character/CharacterAudioManager.h"
#include "character/GlobalEvents.h"
#include "character/ThirdPersonSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/routine/Waits.h"

namespace game {

namespace {

/// The float of a "Damage" or "RestoreHealth" event; a sender passing anything else is a bug.
bool ReadAmount(platform::World& world, const std::any& parameter, const char* event, float& out) {
  // The cast matches the exact type: 10.0f passes, while 10 (an int) or 10.0 (a double) is
  // refused.
  if (const float* amount = std::any_cast<float>(&parameter)) {
    out = *amount;
    return true;
  }
  world.GetLog().Error(std::string("Health: the \"") + event + "\" event needs a float amount; the call is ignored.");
  return false;
}

}  // namespace

void Health::Awake() {
  platform::GameObject& self = GetGameObject();
  ragdollRigidbodies.clear();
  // Order matters in this list: the rag-doll methods treat entry 0 as the character's own body and
  // the later ones as limbs.
  for (platform::Rigidbody* body : self.GetComponentsInChildren<platform::Rigidbody>(true)) ragdollRigidbodies.emplace_back(body);
  allColliders.clear();
  for (platform::Collider* collider : self.GetComponentsInChildren<platform::Collider>(true)) allColliders.emplace_back(collider);
  m_AudioManager = self.GetComponent<CharacterAudioManager>();
  m_CurrentHealth = m_MaxHealth;

  // Through a reference that tests its life: the table outlives this component when a scene
  // without its own GlobalEvents follows.
  const platform::Ref<Health> health(this);
  platform::World& world = GetWorld();
  GlobalEvents::AddEvent(world, "Damage", GameAction::Handler([health](platform::GameObject* target, const std::any& p) {
    if (Health* h = health.Get()) h->Damage(target, p);
  }));
  GlobalEvents::AddEvent(world, "Restart", GameAction::Handler([health](platform::GameObject* target, const std::any& p) {
    if (Health* h = health.Get()) h->RespawnCharacter(target, p);
  }));
  GlobalEvents::AddEvent(world, "RestoreHealth", GameAction::Handler([health](platform::GameObject* target, const std::any& p) {
    if (Health* h = health.Get()) h->RestoreHealth(target, p);
  }));
  // Start in the animated state, with the limbs held kinematic. This needs both lists filled
  // above.
  DisableRagdoll();
}

void Health::Damage(platform::GameObject* target, const std::any& parameter) {
  float amount = 0.0f;
  if (!ReadAmount(GetWorld(), parameter, "Damage", amount)) return;
  // The dead take no damage: a damage volume the rag-doll lies in would run the death again
  // every cooldown.
  if (m_CurrentHealth <= 0.0f) return;
  if (m_LastDamagedTime > PhysicsClock() && m_RestartSceneAfterDie) return;

  // The damage may be for another character.
  const bool mine = target == &GetGameObject() ||
                    std::any_of(allColliders.begin(), allColliders.end(), [target](const auto& collider) {
                      return collider && &collider->GetGameObject() == target;
                    });
  if (!mine) return;

  m_CurrentHealth -= amount;
  if (m_CurrentHealth <= 0.0f) {
    // Held at zero: 5 health less 10 damage leaves 0, so listeners never see a negative value from
    // a hit.
    m_CurrentHealth = 0.0f;
    Die();
  } else {
    OnReceiveDamage.Emit();
    OnCharacterDamage.Emit();
    PlayVoice(m_HurtClip);
  }
  // Stores the moment the cooldown ends, not the moment of the hit. Damage meant for another
  // character has returned by now and doesn't start it.
  m_LastDamagedTime = PhysicsClock() + kDamageCooldown;
  OnHealthChanged.Emit();
}

void Health::RestoreHealth(platform::GameObject* /*target*/, const std::any& parameter) {
  float amount = 0.0f;
  if (!ReadAmount(GetWorld(), parameter, "RestoreHealth", amount)) return;
  // With a maximum of 100, 90 plus 25 gives 100. The target is ignored, so each living Health
  // component that registered reacts to the event.
  m_CurrentHealth = std::clamp(m_CurrentHealth + amount, 0.0f, m_MaxHealth);
  OnHealthChanged.Emit();
}

void Health::RespawnCharacter(platform::GameObject* /*target*/, const std::any& /*parameter*/) {
  platform::World& world = GetWorld();
  world.LoadScene(world.ActiveSceneName());
}

void Health::Die() {
  if (ThirdPersonSystem* system = m_System.Get()) {
    system->SetEnabled(false);  // its abilities notice at their next step and leave
    // Stopped before the limbs are released, so that animation and physics don't both move the
    // bones.
    if (platform::Animator* animator = system->m_Animator.Get()) animator->SetEnabled(false);
    system->SetCapsuleMaterial(nullptr);
  }
  EnableRagdoll();
  OnDie.Emit();
  OnCharacterDie.Emit();
  PlayVoice(m_DeathClip);
  if (m_RestartSceneAfterDie) platform::StartRoutine(*this, RestartAfterDeath());
}

platform::Routine Health::RestartAfterDeath() {
  co_await platform::WaitSeconds{m_WaitToRestart};
  // Raised as an event rather than a direct call, so other "Restart" handlers run too. No target
  // is needed, since RespawnCharacter ignores it.
  GlobalEvents::ExecuteEvent(GetWorld(), "Restart", nullptr);
}

void Health::DisableRagdoll() {
  if (ragdollRigidbodies.empty()) return;
  for (size_t i = 0; i < ragdollRigidbodies.size(); ++i) {
    // Entry 0 stays dynamic to move the character; the limbs turn kinematic and leave the
    // simulation's forces alone.
    if (platform::Rigidbody* body = ragdollRigidbodies[i].Get()) body->SetKinematic(i != 0);
  }
  SwitchColliders(false);
}

void Health::EnableRagdoll() {
  if (ragdollRigidbodies.empty()) return;
  platform::Rigidbody* own = ragdollRigidbodies.front().Get();
  // Read before the body turns kinematic, while it still holds the speed the physics gave it.
  const platform::Vec3 velocity = own ? own->Velocity() : platform::Vec3(0.0f);
  if (own) own->SetKinematic(true);
  SwitchColliders(true);
  // The limbs keep the character's momentum.
  for (size_t i = 1; i < ragdollRigidbodies.size(); ++i) {
    if (platform::Rigidbody* body = ragdollRigidbodies[i].Get()) {
      body->SetKinematic(false);
      body->SetUseGravity(true);
      body->SetVelocity(velocity);
    }
  }
}

void Health::SwitchColliders(bool ragdoll) {
  // Only when there is a rag-doll to switch to; a character without limbs keeps its capsule.
  if (ragdollRigidbodies.size() < 2) return;
  const platform::GameObject& self = GetGameObject();
  for (const auto& ref : allColliders) {
    platform::Collider* collider = ref.Get();
    if (!collider || collider->IsTrigger()) continue;
    const bool own = &collider->GetGameObject() == &self;
    // In normal play the character's own colliders are on and the limbs' off; as a rag-doll it is
    // the reverse. Triggers were skipped above and keep their state.
    collider->SetEnabled(own != ragdoll);
  }
}

// Physics time, so the cooldown's start and its test use the same clock.
float Health::PhysicsClock() const { return static_cast<float>(GetWorld().GetTime().FixedTime()); }

void Health::PlayVoice(const platform::Resource<platform::AudioClip>& clip) {
  CharacterAudioManager* audio = m_AudioManager.Get();
  if (clip && audio) audio->PlayVoiceSound(clip);
}

}  // namespace game
