/*
 * Binds content names to C++ members, so that components can be described by data.
 * RegisterMotorComponents is the single entry point and runs three local helpers before adding the
 * spawner and the mover itself. Within the helpers, enums and abstract bases are registered ahead
 * of the components that use them, and a component takes over the shared fields by naming its
 * base. Each string is the name content has to use, so renaming one breaks existing data even if
 * the C++ member keeps its name.
 */
#include "character/MotorContent.h"

#include "character/CharacterAudioManager.h"
#include "character/CharacterSpawner.h"
#include "character/CrawlAbility.h"
#include "character/CrouchAbility.h"
#include "character/DamageObject.h"
#include "character/FallAbility.h"
#include "character/FreeLocomotion.h"
#include "character/Health.h"
#include "character/HealthBarUIManager.h"
#include "character/JumpAbility.h"
#include "character/Modifier.h"
#include "character/ModifierManager.h"
#include "character/ObjectPooler.h"
#include "character/PingPongMover.h"
#include "character/RollAbility.h"
#include "character/Strafe.h"
#include "character/ThirdPersonAbility.h"
#include "character/ThirdPersonSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/ui/Image.h"

namespace game {

namespace {

// The enum comes first because the component below has a field for the movement axis. A Range call
// bounds the field named just before it in the chain, so a new field must not be inserted between
// the two.
void RegisterSystem(platform::ComponentRegistry& r) {
  r.RegisterEnum<MoveOnAxis>("MoveOnAxis", {{"XYZ", MoveOnAxis::XYZ}, {"YZ", MoveOnAxis::YZ}, {"XY", MoveOnAxis::XY}});
  using S = ThirdPersonSystem;
  r.RegisterComponent<S>()
      .Field("m_GroundMask", &S::m_GroundMask)
      .Field("m_GroundCheckDistance", &S::m_GroundCheckDistance).Range(0, 1e6)
      .Field("m_MaxAngleSlope", &S::m_MaxAngleSlope).Range(0, 90)
      .Field("m_GravityAcceleration", &S::m_GravityAcceleration)
      .Field("m_AlwaysZoomCamera", &S::m_AlwaysZoomCamera)
      .Field("m_StationaryTurnSpeed", &S::m_StationaryTurnSpeed)
      .Field("m_MovingTurnSpeed", &S::m_MovingTurnSpeed)
      .Field("m_MovementAxis", &S::m_MovementAxis)
      .Field("m_IsAICharacter", &S::m_IsAICharacter);
}

void RegisterAbilities(platform::ComponentRegistry& r) {
  // These values decide how an ability's latch is set each frame. ButtonDown and ButtonReleased
  // hold the latch until a physics step consumes it, ButtonPressing copies the button's current
  // state, and Noone sets it without looking at that state.
  r.RegisterEnum<InputEnterType>("InputEnterType", {{"ButtonDown", InputEnterType::ButtonDown},
                                                    {"ButtonPressing", InputEnterType::ButtonPressing},
                                                    {"ButtonReleased", InputEnterType::ButtonReleased},
                                                    {"Noone", InputEnterType::Noone}});
  using A = ThirdPersonAbility;
  // Fields shared by the abilities are listed once here and reach each one through Base<A>().
  // Run-time state such as Active or the input latch is left out, since the ability sets it
  // itself.
  r.RegisterAbstract<A>()
      .Field("Blocked", &A::Blocked)
      .Field("m_EnterState", &A::m_EnterState)
      .Field("m_TransitionDuration", &A::m_TransitionDuration).Range(0, 1e6)
      .Field("m_RootMotionMultiplier", &A::m_RootMotionMultiplier)
      .Field("m_FinishOnAnimationEnd", &A::m_FinishOnAnimationEnd)
      .Field("IgnoreAbilities", &A::IgnoreAbilities)
      .Field("m_UseRootMotion", &A::m_UseRootMotion)
      .Field("m_UseRotationRootMotion", &A::m_UseRotationRootMotion)
      .Field("m_UseVerticalRootMotion", &A::m_UseVerticalRootMotion)
      .Field("m_AllowCameraZoom", &A::m_AllowCameraZoom)
      .Field("m_AbilityPhysicMaterial", &A::m_AbilityPhysicMaterial)
      .Field("m_UseInputStateToEnter", &A::m_UseInputStateToEnter)
      .Field("InputButton", &A::InputButton);

  r.RegisterComponent<FreeLocomotion>().Base<A>().Field("m_IdlePhysicMaterial", &FreeLocomotion::m_IdlePhysicMaterial);
  // LookForward is a property because the member behind it is private; reads and writes go through
  // the getter and setter. The camera and the look-at weight are not listed, as Strafe fills them
  // in while running.
  r.RegisterComponent<Strafe>()
      .Base<A>()
      .Field("m_IdleFriction", &Strafe::m_IdleFriction)
      .Property("LookForward", &Strafe::LookForward, &Strafe::SetLookForward);
  r.RegisterComponent<JumpAbility>()
      .Base<A>()
      .Field("m_MaxJumpHeight", &JumpAbility::m_MaxJumpHeight).Range(0, 1e6)
      .Field("m_MaxHorSpeed", &JumpAbility::m_MaxHorSpeed)
      .Field("m_StationaryJumpState", &JumpAbility::m_StationaryJumpState);
  // The field strings repeat the member names letter for letter, including the double e in
  // m_MinHeightToCauseDamagee, so content must use that spelling.
  r.RegisterComponent<FallAbility>()
      .Base<A>()
      .Field("m_HeightToHardLand", &FallAbility::m_HeightToHardLand)
      .Field("m_HardLandState", &FallAbility::m_HardLandState)
      .Field("m_MinHeightToCauseDamagee", &FallAbility::m_MinHeightToCauseDamagee)
      .Field("m_HeightToDie", &FallAbility::m_HeightToDie);
  // speedOnRolling takes effect only while m_UseRootMotion is false, which is what
  // RollAbility::Reset sets.
  r.RegisterComponent<RollAbility>()
      .Base<A>()
      .Field("speedOnRolling", &RollAbility::speedOnRolling)
      .Field("m_CapsuleHeight", &RollAbility::m_CapsuleHeight).Range(0, 1e6);
  r.RegisterComponent<CrouchAbility>()
      .Base<A>()
      .Field("m_ObstacleMask", &CrouchAbility::m_ObstacleMask)
      .Field("m_CapsuleHeight", &CrouchAbility::m_CapsuleHeight).Range(0, 1e6)
      .Field("m_AutoCrouch", &CrouchAbility::m_AutoCrouch);
  r.RegisterComponent<CrawlAbility>()
      .Base<A>()
      .Field("m_ObstacleMask", &CrawlAbility::m_ObstacleMask)
      .Field("m_CapsuleHeight", &CrawlAbility::m_CapsuleHeight).Range(0, 1e6)
      .Field("m_TurnSpeed", &CrawlAbility::m_TurnSpeed)
      .Field("m_AutoCrawl", &CrawlAbility::m_AutoCrawl)
      .Field("m_CrawlingState", &CrawlAbility::m_CrawlingState)
      .Field("m_FinishCrawl", &CrawlAbility::m_FinishCrawl);
}

void RegisterHealth(platform::ComponentRegistry& r) {
  // Registered without fields, so that Health can name it as its base.
  r.RegisterAbstract<Modifier>();
  // Only the list comes from content; the manager finds its system on its own object in Awake. The
  // order of the list is the order in which modifiers are ticked.
  r.RegisterComponent<ModifierManager>().Field("m_Modifiers", &ModifierManager::m_Modifiers);
  r.RegisterComponent<Health>()
      .Base<Modifier>()
      .Field("m_MaxHealth", &Health::m_MaxHealth)
      .Field("m_RestartSceneAfterDie", &Health::m_RestartSceneAfterDie)
      .Field("m_WaitToRestart", &Health::m_WaitToRestart).Range(0, 1e6)
      .Field("m_HurtClip", &Health::m_HurtClip)
      .Field("m_DeathClip", &Health::m_DeathClip);
  r.RegisterComponent<DamageObject>().Field("m_DamageAmount", &DamageObject::m_DamageAmount);
  r.RegisterComponent<CharacterAudioManager>()
      .Field("m_VoiceSource", &CharacterAudioManager::m_VoiceSource)
      .Field("m_EffectSource", &CharacterAudioManager::m_EffectSource)
      .Field("m_DelayBetweenVoices", &CharacterAudioManager::m_DelayBetweenVoices).Range(0, 1e6);
  r.RegisterComponent<HealthBarUIManager>()
      .Field("m_Character", &HealthBarUIManager::m_Character)
      .Field("m_HealhtBarImage", &HealthBarUIManager::m_HealhtBarImage);
  // Sets the ring size Spawn uses for a template that has no ring yet. The rings themselves are
  // built at run time and are not content.
  r.RegisterComponent<ObjectPooler>().Field("m_DefaultMaximumObjects", &ObjectPooler::m_DefaultMaximumObjects).Range(0, 1e6);
}

}  // namespace

void RegisterMotorComponents(platform::ComponentRegistry& r) {
  RegisterSystem(r);
  RegisterAbilities(r);
  RegisterHealth(r);
  r.RegisterComponent<CharacterSpawner>()
      .Field("m_Template", &CharacterSpawner::m_Template)
      .Field("m_ManualUpdate", &CharacterSpawner::m_ManualUpdate);
  // A period of 0 is within the range and leaves the object still, because the mover returns early
  // for it.
  r.RegisterComponent<PingPongMover>()
      .Field("m_Offset", &PingPongMover::m_Offset)
      .Field("m_Period", &PingPongMover::m_Period).Range(0, 1e6);
}

}  // namespace game
