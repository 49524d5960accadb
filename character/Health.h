#pragma once
// Health: the character's health, damage, death and healing, reached through the global
// events "Damage" (float amount, aimed at a character or one of its colliders), "Restart"
// (reload the active scene) and "RestoreHealth" (float amount, heals every character).
// Death turns the motor and the animation off, drops the rag-doll and, when
// m_RestartSceneAfterDie is set, reloads the scene m_WaitToRestart seconds later.
//
// The rag-doll is every other rigid body under the character. Kinematic limbs inside the
// capsule would push it about (the physics has no per-layer collision switches), so the limb
// colliders take part only while the rag-doll is on, and the character's own colliders only
// while it is off.

#include <any>
#include <vector>

#include "platform/rx/EventStream.h"
#include "character/Modifier.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/Resource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

namespace platform {
class Collider;
class Rigidbody;
}  // namespace platform

namespace game {

class CharacterAudioManager;

class Health : public Modifier {
 public:
  /// Damage arriving within this many seconds of physics time after a hit is ignored (only
  /// while m_RestartSceneAfterDie is set).
  static constexpr float kDamageCooldown = 0.1f;

  /// Maximum and starting health.
  float m_MaxHealth = 100.0f;
  /// Reload the scene after death; also switches the damage cooldown on.
  bool m_RestartSceneAfterDie = true;
  /// Seconds of scaled time from death to the restart.
  float m_WaitToRestart = 3.0f;
  platform::Resource<platform::AudioClip> m_HurtClip;
  platform::Resource<platform::AudioClip> m_DeathClip;
  /// Raised on damage that does not kill, and on death.
  platform::EventStream<platform::Unit, Health> OnReceiveDamage;
  platform::EventStream<platform::Unit, Health> OnDie;
  /// The same moments for code; OnHealthChanged after every change.
  platform::EventStream<platform::Unit, Health> OnCharacterDie;
  platform::EventStream<platform::Unit, Health> OnCharacterDamage;
  platform::EventStream<platform::Unit, Health> OnHealthChanged;
  float m_CurrentHealth = 0.0f;
  /// Every rigid body in the character's hierarchy, the character's own first.
  std::vector<platform::Ref<platform::Rigidbody>> ragdollRigidbodies;
  /// Every collider in the character's hierarchy.
  std::vector<platform::Ref<platform::Collider>> allColliders;
  platform::Ref<CharacterAudioManager> m_AudioManager;
  /// Physics clock until which damage is ignored.
  float m_LastDamagedTime = 0.0f;

  float HealthValue() const { return m_CurrentHealth; }
  float MaximumHealth() const { return m_MaxHealth; }

  // The event handlers.
  /// Subtract `amount` (a float) when `target` is this character or owns one of its colliders.
  void Damage(platform::GameObject* target, const std::any& amount);
  /// Heal by `amount` (a float), clamped to 0..m_MaxHealth; the target is not compared.
  void RestoreHealth(platform::GameObject* target, const std::any& amount);
  /// Reload the active scene (both arguments ignored).
  void RespawnCharacter(platform::GameObject* target, const std::any& parameter);

  void Die();
  void EnableRagdoll();
  void DisableRagdoll();

 protected:
  /// Collect the rag-doll, find the sound player, fill up, register the handlers.
  void Awake() override;

 private:
  platform::Routine RestartAfterDeath();
  /// The character's own colliders on, the limbs' off (alive), or the reverse (rag-doll).
  void SwitchColliders(bool ragdoll);
  float PhysicsClock() const;
  void PlayVoice(const platform::Resource<platform::AudioClip>& clip);
};

}  // namespace game
