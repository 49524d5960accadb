#pragma once
// ThirdPersonSystem: the one component that owns the physical character: its rigid body,
// capsule and Animator. Each physics step it checks the ground, writes the world gravity,
// carries the character on moving ground or handles the air, and runs the active ability.
// During the animation pass it turns root motion into the rigid body's velocity. It holds the
// single active ability; abilities ask it to enter and to leave and it performs the switch.
//
// Its members come in labelled groups, which are the contract with the abilities: settings
// (from content, read only), parts (found at creation, always present while the system runs),
// step state (written only by the system), movement amounts (written by CalculateMoveVars),
// and the operations under "What abilities may write", the only way an ability changes the
// body or the system.
//
// One physics step of the character, in this fixed order:
//  1. this component's step: GroundCheck, gravity, GroundedHandling or AirHandling, then the
//     active ability's FixedUpdateAbility;
//  2. the physics-step check of every ability (ThirdPersonAbility::PhysicsStepCheck), in the
//     order the abilities sit on the object; an ability entering here is active from the next
//     step's FixedUpdateAbility on;
//  3. the other behaviours of the object (layer weights, modifiers) in creation order;
//  4. the physics-mode Animator evaluates and hands its root motion to OnAnimatorMove;
//  5. the simulation step.
// Consequences: an active ability's FixedUpdateAbility still sees the latch the last frames
// set (the check that clears it comes after), which is how a second press reaches a crouch or
// a crawl as a leave request; a latched press is consumed by the check of the step it arrived
// before, whether or not it led anywhere.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "character/ThirdPersonAbility.h"
#include "platform/animation/AnimationEventListener.h"
#include "platform/rx/EventStream.h"
#include "platform/animation/AnimatorMoveListener.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
class Animator;
class Camera;
class CapsuleCollider;
class PhysicsWorld;
class Rigidbody;
}  // namespace platform

namespace game {

class AnimatorManager;
class CharacterInputManager;

/// World axes on which root motion may move the character.
enum class MoveOnAxis : int32_t {
  XYZ = 0,  ///< no restriction
  YZ = 1,   ///< root motion never moves along world X
  XY = 2,   ///< root motion never moves along world Z
};

class ThirdPersonSystem : public platform::Behaviour,
                          public platform::AnimatorMoveListener,
                          public platform::AnimationEventListener {
 public:
  /// Vertical speed (units/s) below which touching down counts as a hard landing.
  static constexpr float kHardLandingSpeed = -6.0f;
  /// Moving ground that jumps further than this in one step is not followed.
  static constexpr float kMaxGroundJump = 3.0f;
  /// How far the obstacle cast is lifted off the feet. A resting body sinks a hair into the
  /// floor, and a short capsule's cast starts right at the feet: without the lift it would
  /// report the floor it stands on as an obstacle in the way of every crawl.
  static constexpr float kCastSkin = 0.02f;
  /// GroundCheckDistance while the ground check is suspended (at or below 0.05 it is off).
  static constexpr float kSuspendedGroundCheck = 0.01f;

  // === Settings, read from content ============================================================
  // The character template sets these; abilities read them and never write them.

  /// Layers that count as ground and as obstacles: 0, 14, 16, 17, 18, 19 and 20.
  int32_t m_GroundMask = 2048001;
  /// Configured ground distance, units.
  float m_GroundCheckDistance = 0.35f;
  /// Steepest walkable slope, degrees.
  float m_MaxAngleSlope = 45.0f;
  /// Downward gravity written into the world each step, units/s^2.
  float m_GravityAcceleration = 19.6f;
  /// Zoom without the zoom button.
  bool m_AlwaysZoomCamera = false;
  /// Turn speeds, degrees per second per radian of turn: standing and at full forward speed.
  float m_StationaryTurnSpeed = 180.0f;
  float m_MovingTurnSpeed = 360.0f;
  MoveOnAxis m_MovementAxis = MoveOnAxis::XYZ;
  /// Driven by code: the zoom state stops following the zoom button (SetControllerAsAI).
  bool m_IsAICharacter = false;

  platform::EventStream<platform::Unit, ThirdPersonSystem> OnAnyAbilityEnters;
  platform::EventStream<platform::Unit, ThirdPersonSystem> OnAnyAbilityExits;
  /// Raised on a hard landing.
  platform::EventStream<platform::Unit, ThirdPersonSystem> OnGrounded;
  /// Called with the newly entered ability.
  std::function<void(ThirdPersonAbility&)> OnAbilityChanged;

  // === Parts, resolved once at creation =======================================================
  // Found on the system's own object when it is created. The rigid body, capsule, Animator,
  // animator manager and input manager are required: a missing one is reported once, naming
  // the object and the field, and the system then stays still and initialises no ability. So
  // an ability (which the system initialises only when all are there) uses the accessors
  // below without checks. The camera is optional (a scene may have none).

  platform::Ref<platform::Rigidbody> m_Rigidbody;
  platform::Ref<platform::CapsuleCollider> m_Capsule;
  platform::Ref<platform::Animator> m_Animator;
  platform::Ref<AnimatorManager> m_AnimatorManager;
  platform::Ref<CharacterInputManager> m_InputManager;
  /// The main camera's object at creation; none in a scene without a camera.
  platform::Ref<platform::GameObject> m_Camera;
  /// Every ability on the object, collected at creation in component order.
  std::vector<platform::Ref<ThirdPersonAbility>> m_Abilities;
  /// The capsule as it was at creation: every leave grows it back to this height.
  float _capsuleOriginHeight = 0.0f;
  float _capsuleOriginRadius = 0.0f;
  PhysicMaterial capsuleOriginalMaterial;

  /// True once every required part was found; false keeps the system and its abilities still.
  bool HasParts() const { return m_hasParts; }
  platform::Rigidbody& RigidbodyPart() const { return *m_Rigidbody; }
  platform::CapsuleCollider& CapsulePart() const { return *m_Capsule; }
  platform::Animator& AnimatorPart() const { return *m_Animator; }
  AnimatorManager& AnimatorManagerPart() const { return *m_AnimatorManager; }
  CharacterInputManager& InputPart() const { return *m_InputManager; }
  /// Optional: nullptr without a camera.
  platform::GameObject* CameraPart() const { return m_Camera.Get(); }

  // === Step state, written only by the system =================================================
  // Refreshed every physics step (ground) or at every switch (abilities). Abilities read these;
  // to change one, they use the operations under "What abilities may write".

  /// Result of the last ground check.
  bool IsGrounded = false;
  /// Normal of the ground hit; world up when not grounded.
  platform::Vec3 GroundNormal{0.0f};
  /// Copy of the last ground hit that made the character grounded.
  platform::RaycastHit GroundHitInfo;
  /// Scratch result of the ground casts.
  platform::RaycastHit m_GroundHit;
  /// Current ground distance; the ground check is off while it is 0.05 or less.
  float GroundCheckDistance = 0.0f;
  /// Displacement and yaw change (degrees) applied this step by moving ground.
  platform::Vec3 DeltaPos{0.0f};
  float DeltaYAngle = 0.0f;
  /// Pose of the ground object at the last step (position, yaw in degrees).
  platform::Vec3 m_LastGroundPos{0.0f};
  float m_LastAngle = 0.0f;
  platform::Ref<platform::GameObject> m_CurrentTarget;
  /// The ability in control; none when idle. Only EnterAbility and the two exits change it.
  platform::Ref<ThirdPersonAbility> m_ActiveAbility;
  /// The ability that left most recently.
  platform::Ref<ThirdPersonAbility> LastAbility;
  bool isZomming = false;

  // === Movement amounts =======================================================================
  // Written by CalculateMoveVars from the move input; read by UpdateMovementAnimator and
  // RotateToDirection. An ability may adjust them between those calls.

  /// Signed angle in radians from the character's forward to the move input.
  float m_TurnAmount = 0.0f;
  /// Forward component of the move input in character space.
  float m_ForwardAmount = 0.0f;
  /// Move input projected on the character's right and forward.
  float m_HorizontalAmount = 0.0f;
  float m_VerticalAmount = 0.0f;

  // === Flags abilities set ====================================================================

  /// Set while a routine of an ability moves the character (SetRoutinePlaying); the system
  /// only clears it at creation.
  bool IsRoutinePlaying = false;

  // --- Properties ---------------------------------------------------------------------------

  ThirdPersonAbility* ActiveAbility() const { return m_ActiveAbility.Get(); }
  float MaxAngleSlope() const { return m_MaxAngleSlope; }
  CharacterInputManager* InputManager() const { return m_InputManager.Get(); }
  bool IsZooming() const { return isZomming; }
  float CapsuleOriginalHeight() const { return _capsuleOriginHeight; }
  const std::vector<platform::Ref<ThirdPersonAbility>>& CharacterAbilities() const { return m_Abilities; }
  float TurnAmount() const { return m_TurnAmount; }
  int32_t GroundMask() const { return m_GroundMask; }
  void SetGroundMask(int32_t mask) { m_GroundMask = mask; }
  /// The move input (camera-relative, length clamped to 1) in character space.
  platform::Vec3 FreeMoveDirection() const;
  /// cos(m_MaxAngleSlope): hits whose normal y is above this are walkable.
  float WalkableNormalY() const;

  // === What abilities may write ===============================================================
  // The only ways an ability changes the body or the system's state. The character object's
  // transform is the ability's own object: abilities turn it directly.

  /// Switch the ground check off (a jump's take-off): ungrounded now, and the air handling gives
  /// the check back once the rise slows below 2 units/s.
  void SuspendGroundCheck();
  /// Mark that a routine of an ability moves the character (true) or has ended (false).
  void SetRoutinePlaying(bool playing) { IsRoutinePlaying = playing; }
  /// Resize the capsule to `height` (feet stay put). On the ground it never grows into a
  /// collider above it; in the air (no ground below) it is not clamped.
  void ChangeCapsuleSize(float height);
  /// Room for the capsule at its height from creation: nothing that blocks it lies within that
  /// height above the ground below; always so in the air. A crawl or a crouch stands up only
  /// where this holds.
  bool HasRoomToStand() const;
  /// The layers whose colliders block the capsule: every layer but the character's own.
  int32_t BlockingMask() const;
  /// Where the capsule's room is measured from: the ground below the feet, or the feet of a
  /// grounded character when the ground probe found something higher; none in the air.
  std::optional<platform::Vec3> CapsuleBase() const;
  /// Put a friction material on the capsule; none clears it. The system puts back the
  /// capsule's own material whenever an ability leaves.
  void SetCapsuleMaterial(const PhysicMaterial& material);
  /// The rigid body's velocity, units/s.
  void SetVelocity(const platform::Vec3& velocity);
  /// Whether gravity pulls the rigid body (climbing abilities hang without it).
  void SetUseGravity(bool useGravity);
  /// Push the rigid body in the coming simulation step. Root motion writes the step's velocity
  /// after the abilities ran, so an instant push (impulse, velocity change) is spread over that
  /// step rather than applied at once, where the root motion would overwrite it.
  void AddForce(const platform::Vec3& force, platform::ForceMode mode);
  /// Whether the rigid body is kinematic: moved only by writing the transform (a climbing
  /// ability's move into its hanging pose).
  void SetKinematic(bool kinematic);
  /// Whether the capsule collides (off while a climb over a ledge carries the body through
  /// the edge).
  void SetCapsuleEnabled(bool enabled);

  // --- Operations ---------------------------------------------------------------------------

  void SetControllerAsAI() { m_IsAICharacter = true; }
  /// Movement amounts from the move input; only while grounded (otherwise they keep their
  /// values). Called by the moving abilities each physics step.
  void CalculateMoveVars();
  /// Write forward, turn, vertical and horizontal to the animator manager, damped over
  /// `dampTime` seconds.
  void UpdateMovementAnimator(float dampTime);
  /// Turn toward the input: stationary..moving degrees/s per radian, by the forward amount.
  void RotateToDirection(float stationarySpeed, float movingSpeed);
  void RotateToDirection() { RotateToDirection(m_StationaryTurnSpeed, m_MovingTurnSpeed); }
  /// Ease the character's forward toward the main camera's horizontal forward (strafing).
  void RotateByCamera();
  /// False when a steep obstacle lies along `direction` within this step's reach.
  bool FreeOnMove(const platform::Vec3& direction) const;
  /// The obstacle cast behind every FreeOnMove: the capsule's span with `castRadius`, along
  /// `direction`; a hit blocks when its normal y is at most `maxBlockingNormalY` (below it
  /// when `strictlyBelow`), unless its collider is tagged "Player".
  bool FreeOnMove(const platform::Vec3& direction, float castRadius, float maxBlockingNormalY,
                  bool strictlyBelow) const;

  /// An ability wants in: it enters when nothing is active or when the active ability is in
  /// its IgnoreAbilities.
  void OnTryEnterAbility(ThirdPersonAbility& candidate);
  /// Leave the active ability (if any), then make `ability` active. `force` has no effect.
  void EnterAbility(ThirdPersonAbility& ability, bool force = false);
  /// Leave `ability` if it is the active one; otherwise nothing changes.
  void ExitAbility(ThirdPersonAbility& ability);
  void ExitActiveAbility();

  /// Run the global event `eventName` with this character's object as target.
  void ExecuteAnimationEvent(const std::string& eventName);
  /// Carry the character with `target` (none forgets the followed object).
  void UpdatePositionOnMovableObject(platform::GameObject* target);
  /// The ground below the character, or the zero vector when there is none.
  platform::Vec3 GroundPoint() const;
  /// The ground below the character; none when there is none within reach.
  std::optional<platform::Vec3> FindGroundPoint() const;
  /// Aiming ray along the camera's forward from a point jittered by up to `spread`, trigger
  /// colliders included; an empty record when nothing is hit.
  platform::RaycastHit GetScreenHitPoint(const platform::Camera& camera, float maxDistance, int32_t mask,
                                         float spread = 0.0f);

  // AnimatorMoveListener / AnimationEventListener.
  void OnAnimatorMove(platform::Animator& animator) override;
  void OnAnimationEvent(const platform::AnimationEvent& event) override;

 protected:
  void Awake() override;
  /// The character's physics step, then every ability's physics-step check.
  void FixedUpdate() override;
  /// Zoom state, then the active ability's frame work.
  void Update() override;

 private:
  // Creation, step by step.
  /// Find the parts; report each missing required one. True when all are there.
  bool ResolveParts();
  void InitializeAbilities();

  // The physics step, step by step.
  void GroundCheck();
  /// The two ground probes; true when the character stands on walkable ground.
  bool ProbeGround();
  bool PassesHeightTest(const platform::RaycastHit& hit) const;
  void ApplyGravity();
  void GroundedHandling();
  void AirHandling();
  void RunAbilityChecks();
  void UpdateZoom();

  platform::PhysicsWorld& Physics() const;
  platform::Vec3 ClampedInput() const;
  /// Distance from the capsule's base up to the first collider that blocks it, within `reach`.
  std::optional<float> RoomAbove(float reach) const;

  bool m_hasParts = false;
};

}  // namespace game
