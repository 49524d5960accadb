/*
 * Keeps a character on the ground, carries it along with moving ground, holds at most one ability
 * active and turns input and root motion into movement. Awake collects the components and hands
 * them to the abilities; if one is absent, the physics step and the frame update do nothing. Each
 * physics step probes the ground, corrects the body for ground or air, runs the active ability and
 * last lets the abilities ask to enter or leave. An ability that enters there gets its first
 * FixedUpdateAbility in the following step. IsGrounded, m_GroundHit and m_ActiveAbility are the
 * state these stages share.
 */
#include "character/ThirdPersonSystem.h"

#include <algorithm>
#include <cmath>

#include "character/AnimatorManager.h"
#include "character/CastAhead.h"
#include "character/CharacterInputManager.h"
#include "character/GlobalEvents.h"
#include "character/InputButton.h"
#include "character/MotorGeometry.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/Camera.h"
#include "platform/core/RequiredRef.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace game {

using platform::QueryTriggerInteraction;
using platform::Vec3;
namespace math = platform::math;

namespace {

constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr Vec3 kDown{0.0f, -1.0f, 0.0f};

// Tolerance for a frame time that is about to be used as a divisor.
bool ApproximatelyZero(float value) { return std::abs(value) < 1e-6f; }

}  // namespace

// --- Creation -------------------------------------------------------------------------------

void ThirdPersonSystem::Awake() {
  // The capsule's size and material are read before InitializeAbilities, because abilities may
  // resize the capsule and swap its material. These first values are what the standing checks
  // measure with and what leaving an ability restores.
  m_hasParts = ResolveParts();
  if (m_hasParts) {
    const platform::CapsuleCollider& capsule = CapsulePart();
    _capsuleOriginHeight = capsule.Height();
    _capsuleOriginRadius = capsule.Radius();
    capsuleOriginalMaterial = capsule.Material();
  }
  IsRoutinePlaying = false;
  GroundCheckDistance = m_GroundCheckDistance;
  ApplyGravity();
  InitializeAbilities();
}

bool ThirdPersonSystem::ResolveParts() {
  platform::GameObject& self = GetGameObject();
  m_Rigidbody = self.GetComponent<platform::Rigidbody>();
  m_Animator = self.GetComponent<platform::Animator>();
  m_Capsule = self.GetComponent<platform::CapsuleCollider>();
  m_InputManager = self.GetComponent<CharacterInputManager>();
  m_AnimatorManager = self.GetComponent<AnimatorManager>();
  // The camera is optional: it is not among the required parts below, so a scene without a main
  // camera does not stop the character.
  if (const platform::Camera* camera = platform::Camera::Main(GetWorld())) m_Camera = camera->GetGameObject();

  // Each missing part is named once, here; nothing later checks them again.
  constexpr const char* kStill = "add one to the character's object; the character stays still";
  // The checks do not stop at the first failure, so one start reports all absent parts.
  bool all = true;
  const auto require = [&](const auto& ref, const char* field) {
    if (!platform::RequiredRef(*this, ref, "ThirdPersonSystem", field, kStill)) all = false;
  };
  require(m_Rigidbody, "m_Rigidbody");
  require(m_Animator, "m_Animator");
  require(m_Capsule, "m_Capsule");
  require(m_InputManager, "m_InputManager");
  require(m_AnimatorManager, "m_AnimatorManager");
  return all;
}

// The list is built here in component order, which later decides who is asked first. It is filled
// even when parts are absent, but then no ability is initialised.
void ThirdPersonSystem::InitializeAbilities() {
  m_Abilities.clear();
  for (ThirdPersonAbility* ability : GetGameObject().GetComponents<ThirdPersonAbility>()) m_Abilities.emplace_back(ability);
  // The one place abilities receive the system and its parts; without them they stay idle.
  if (!m_hasParts) return;
  for (const auto& ability : m_Abilities) {
    if (ThirdPersonAbility* a = ability.Get()) a->Initialize(*this, &AnimatorManagerPart(), &InputPart());
  }
}

// --- The physics step -----------------------------------------------------------------------

void ThirdPersonSystem::FixedUpdate() {
  // The code below dereferences the parts unchecked, so this test guards the whole step.
  if (!m_hasParts) return;
  GroundCheck();
  ApplyGravity();
  if (IsGrounded) {
    GroundedHandling();
  } else {
    AirHandling();
  }
  // Runs after the ground and air handling, so a velocity the ability sets here is not clamped by
  // GroundedHandling in the same step.
  if (ThirdPersonAbility* active = ActiveAbility()) active->FixedUpdateAbility();
  RunAbilityChecks();
}

// Order matters when several abilities want in during one step. With nothing active, the first to
// ask is entered; a later one replaces it only if its IgnoreAbilities names the first. A disabled
// ability is passed over.
void ThirdPersonSystem::RunAbilityChecks() {
  for (const auto& ability : m_Abilities) {
    ThirdPersonAbility* a = ability.Get();
    if (a && a->IsActiveAndEnabled()) a->PhysicsStepCheck();
  }
}

// Turns the probe's answer into the grounded state. On a miss the normal falls back to straight
// up, while GroundHitInfo keeps the last ground that was found.
void ThirdPersonSystem::GroundCheck() {
  const bool wasGrounded = IsGrounded;
  if (!ProbeGround()) {
    IsGrounded = false;
    GroundNormal = kUp;
    return;
  }
  // Landing step. The fall speed is read here, before GroundedHandling can clamp it. The ground's
  // pose is recorded afresh because m_CurrentTarget may still be this same object from before a
  // jump; otherwise its movement during the flight would count as one big carry.
  if (!wasGrounded) {
    if (RigidbodyPart().Velocity().y < kHardLandingSpeed) OnGrounded.Emit();
    if (const platform::GameObject* ground = m_GroundHit.hitObject.Get()) {
      m_LastGroundPos = ground->GetTransform().Position();
      m_LastAngle = ground->GetTransform().EulerAngles().y;
    }
  }
  IsGrounded = true;
  GroundNormal = m_GroundHit.normal;
  GroundHitInfo = m_GroundHit;
}

// Finds walkable ground under the character and leaves it in m_GroundHit. That hit counts only
// when the result is true: a refused surface can remain in it after a false.
bool ThirdPersonSystem::ProbeGround() {
  // GroundCheckDistance is only an on/off switch here; at 0.05 or less the character counts as in
  // the air whatever is below it.
  if (GroundCheckDistance <= 0.05f) return false;
  const float radius = CapsulePart().Radius();
  // Starting 1 above the feet lets the cast meet ground that is slightly higher than the feet. The
  // length therefore covers that 1, the configured distance and 1 to spare.
  const Vec3 origin = GetTransform().Position() + kUp;
  const float length = m_GroundCheckDistance + 2.0f;
  platform::PhysicsWorld& physics = Physics();

  auto hit = physics.SphereCast(origin, radius, kDown, length, m_GroundMask, QueryTriggerInteraction::Ignore);
  m_GroundHit = hit ? *hit : platform::RaycastHit{};
  if (!hit) return false;
  // The height test fails in two ways: the surface is too far below, which means in the air, or
  // too far above, which gets a second look.
  if (!PassesHeightTest(*hit)) {
    // The sphere caught the edge of something higher than a step beside the character (a box
    // it stands against): look straight down the middle for the floor under the feet. Without
    // this, a character at rest against a knee-high box would count as in the air with no
    // downward speed, which no ability takes, and it would ignore all input for good.
    if (hit->point.y - GetTransform().Position().y < m_GroundCheckDistance) return false;
    // Reached only by hits too high above the feet. The ray must pass both the height and the
    // slope test itself, since the sphere's hit tells nothing about the floor in the middle.
    auto below = physics.Raycast(origin, kDown, length, m_GroundMask, QueryTriggerInteraction::Ignore);
    if (!below || !PassesHeightTest(*below) || below->normal.y <= WalkableNormalY()) return false;
    m_GroundHit = *below;
    return true;
  }
  if (hit->normal.y > WalkableNormalY()) return true;

  // Too steep where the sphere touched: look once more straight down just ahead along the
  // motion, so the lip of a walkable step is not mistaken for a wall.
  const Vec3 heading = math::Normalized(RigidbodyPart().Velocity());
  // The offset places the ray 0.05 outside the sphere's radius. The ray's hit replaces the
  // sphere's, so the normal and the ground object come from the surface ahead.
  const Vec3 probeOrigin = origin + heading * (radius + 0.05f);
  auto ray = physics.Raycast(probeOrigin, kDown, length, m_GroundMask, QueryTriggerInteraction::Ignore);
  m_GroundHit = ray ? *ray : platform::RaycastHit{};
  return ray && PassesHeightTest(*ray) && ray->normal.y > WalkableNormalY();
}

bool ThirdPersonSystem::PassesHeightTest(const platform::RaycastHit& hit) const {
  // The configured distance, not GroundCheckDistance: the latter only switches the check.
  const float d = GetTransform().Position().y - hit.point.y;
  // The lower bound is exclusive and the upper inclusive. With a distance of 0.3 and feet at y
  // 1.0, points from 0.7 up to just under 1.3 pass.
  return -m_GroundCheckDistance < d && d <= m_GroundCheckDistance;
}

// Gravity belongs to the physics world, so this also affects other bodies there that use it.
// m_GravityAcceleration is positive for a downward pull; x and z are kept. Running each step makes
// a changed setting take effect in the next one.
void ThirdPersonSystem::ApplyGravity() {
  platform::PhysicsWorld& physics = Physics();
  const Vec3 gravity = physics.Gravity();
  physics.SetGravity({gravity.x, -m_GravityAcceleration, gravity.z});
}

void ThirdPersonSystem::GroundedHandling() {
  UpdatePositionOnMovableObject(m_GroundHit.hitObject.Get());
  platform::Rigidbody& body = RigidbodyPart();
  if (body.UseGravity()) {
    Vec3 velocity = body.Velocity();
    // Cuts any rise, so the character does not hop off bumps: 3 becomes 0, -4 stays and -60
    // becomes -50. A jump therefore has to call SuspendGroundCheck, or its upward speed is lost
    // here. Bodies with gravity off keep their vertical speed.
    velocity.y = std::clamp(velocity.y, -50.0f, 0.0f);
    body.SetVelocity(velocity);
  }
}

// Decides whether the next step may look for ground; this step's probe has already run.
void ThirdPersonSystem::AirHandling() {
  const platform::Rigidbody& body = RigidbodyPart();
  if (body.UseGravity()) {
    // Off while rising fast (a jump suspends it at take-off); back once the rise slows down.
    GroundCheckDistance = body.Velocity().y < 2.0f ? m_GroundCheckDistance : kSuspendedGroundCheck;
  } else {
    GroundCheckDistance = m_GroundCheckDistance;
  }
}

// --- Moving ground --------------------------------------------------------------------------

void ThirdPersonSystem::UpdatePositionOnMovableObject(platform::GameObject* target) {
  if (!target) {
    m_CurrentTarget = nullptr;
    return;
  }
  const platform::Transform& ground = target->GetTransform();
  platform::Transform& self = GetTransform();
  if (target != m_CurrentTarget.Get()) {
    // On a new object the stored pose still belongs to the old one. Going from ground at x 0 to
    // ground at x 5 would otherwise read as a move of 5, so the first step carries nothing.
    m_CurrentTarget = target;
    DeltaPos = Vec3(0.0f);
    DeltaYAngle = 0.0f;
  } else {
    const GroundCarry carry = MovingGroundCarry(self.Position(), ground.Position(), m_LastGroundPos,
                                                ground.EulerAngles().y, m_LastAngle, kMaxGroundJump);
    DeltaPos = carry.deltaPos;
    DeltaYAngle = carry.deltaYAngle;
  }

  // A zero carry writes nothing, so standing on still ground leaves the body undisturbed.
  if (DeltaPos != Vec3(0.0f)) self.SetPosition(self.Position() + DeltaPos);
  if (DeltaYAngle != 0.0f) self.Rotate(Vec3(0.0f, DeltaYAngle, 0.0f));

  // Stored last, after the carry has used the old values; the next step measures from here.
  m_LastGroundPos = ground.Position();
  m_LastAngle = ground.EulerAngles().y;
}

// --- Ability switching ----------------------------------------------------------------------

void ThirdPersonSystem::OnTryEnterAbility(ThirdPersonAbility& candidate) {
  if (!ActiveAbility()) {
    EnterAbility(candidate);
    return;
  }
  // Only an ability the candidate names may be interrupted; there is no other priority.
  const std::vector<platform::Ref<ThirdPersonAbility>> ignored = candidate.IgnoreAbilities;
  // The loop walks a copy, so hooks run by EnterAbility may change the candidate's own list. The
  // active ability is read again for each entry, so a duplicate no longer matches once the
  // candidate has taken over.
  for (const auto& entry : ignored) {
    ThirdPersonAbility* listed = entry.Get();
    if (listed && listed == ActiveAbility()) EnterAbility(candidate);
  }
}

void ThirdPersonSystem::EnterAbility(ThirdPersonAbility& ability, bool /*force*/) {
  // The old ability leaves first because leaving restores the capsule's original material; done
  // later, it would wipe out the material the new ability puts on.
  ExitActiveAbility();
  m_ActiveAbility = ability;
  ability.OnEnterAbility();
  // Read again because the ability may have left already inside OnEnterAbility. Root motion then
  // ends up off.
  const ThirdPersonAbility* active = ActiveAbility();
  AnimatorPart().SetApplyRootMotion(active && active->m_UseRootMotion);
  OnAnyAbilityEnters.Emit();
  // Forgetting the ground object makes the next grounded step start with a zero carry.
  UpdatePositionOnMovableObject(nullptr);
  if (OnAbilityChanged) OnAbilityChanged(ability);
}

void ThirdPersonSystem::ExitActiveAbility() {
  ThirdPersonAbility* active = ActiveAbility();
  if (!active) return;
  LastAbility = active;
  // The ability still reads as active while it leaves.
  if (active->Active) active->OnExitAbility();
  m_ActiveAbility = nullptr;
  SetCapsuleMaterial(capsuleOriginalMaterial);
  OnAnyAbilityExits.Emit();
}

// Lets an ability end itself; a call for one that is not active does nothing. Unlike
// ExitActiveAbility, m_ActiveAbility is cleared before OnExitAbility, so the hook already sees no
// active ability.
void ThirdPersonSystem::ExitAbility(ThirdPersonAbility& ability) {
  if (&ability != ActiveAbility()) return;
  m_ActiveAbility = nullptr;
  LastAbility = ability;
  if (ability.Active) ability.OnExitAbility();
  SetCapsuleMaterial(capsuleOriginalMaterial);
  OnAnyAbilityExits.Emit();
}

// --- Root motion and animation events -------------------------------------------------------

void ThirdPersonSystem::OnAnimatorMove(platform::Animator& animator) {
  if (!m_hasParts) return;
  const ThirdPersonAbility* active = ActiveAbility();
  const bool useRootMotion = active && active->m_UseRootMotion;
  const bool useVertical = active && active->m_UseVerticalRootMotion;
  const bool useRotation = active && active->m_UseRotationRootMotion;
  const Vec3 multiplier = active ? active->m_RootMotionMultiplier : Vec3(1.0f);

  const float dt = animator.LastDeltaTime();
  // Leaving here also skips the rotation below, so m_UseRotationRootMotion has no effect without
  // m_UseRootMotion.
  if (!useRootMotion || ApproximatelyZero(dt)) return;
  platform::Rigidbody& body = RigidbodyPart();

  Vec3 delta = animator.DeltaPosition();
  // The axis lock works on world axes, so it comes before the change to character space; the
  // multiplier after it works on the character's own axes.
  if (m_MovementAxis == MoveOnAxis::YZ) delta.x = 0.0f;
  if (m_MovementAxis == MoveOnAxis::XY) delta.z = 0.0f;

  platform::Transform& self = GetTransform();
  const Vec3 local = self.InverseTransformVector(delta) * multiplier;
  const Vec3 v = self.TransformVector(local) / dt;
  // Without vertical root motion the body keeps its own y speed, so gravity goes on acting during
  // the animation.
  body.SetVelocity({v.x, useVertical ? v.y : body.Velocity().y, v.z});

  if (useRotation) {
    self.SetRotation(self.Rotation() * math::Euler(math::ToEuler(animator.DeltaRotation())));
  }
}

void ThirdPersonSystem::OnAnimationEvent(const platform::AnimationEvent& event) { ExecuteAnimationEvent(event.name); }

void ThirdPersonSystem::ExecuteAnimationEvent(const std::string& eventName) {
  GlobalEvents::ExecuteEvent(GetWorld(), eventName, &GetGameObject());
}

// --- Movement amounts and turning -----------------------------------------------------------

Vec3 ThirdPersonSystem::ClampedInput() const {
  if (!m_hasParts) return Vec3(0.0f);
  Vec3 i = InputPart().RelativeInput();
  // Shortens long input but keeps short input, so a half-pushed stick stays at half: (0.5, 0, 0)
  // is unchanged, while (1, 0, 1) becomes about (0.71, 0, 0.71).
  if (math::Length(i) > 1.0f) i = math::Normalized(i);
  return i;
}

Vec3 ThirdPersonSystem::FreeMoveDirection() const { return GetTransform().InverseTransformDirection(ClampedInput()); }

void ThirdPersonSystem::CalculateMoveVars() {
  // In the air the amounts keep their last grounded values.
  if (!IsGrounded) return;
  const platform::Transform& self = GetTransform();
  const Vec3 i = ClampedInput();
  m_VerticalAmount = math::Dot(i, self.Forward());
  m_HorizontalAmount = math::Dot(i, self.Right());
  const Vec3 f = self.InverseTransformDirection(i);
  // Angle to the input in radians: 0 straight ahead, about 1.57 to the right, negative to the left
  // and 0 without input.
  m_TurnAmount = std::atan2(f.x, f.z);
  const CharacterInputManager& input = InputPart();
  // A blocked path stops only the forward amount; the turn amount stays, so the character can
  // still turn away from the wall.
  m_ForwardAmount = FreeOnMove(input.RelativeInput()) ? f.z : 0.0f;
  if (input.walkButton && input.walkButton->IsPressed) {
    // The lower bound also removes backward amounts: -1 becomes 0, not -0.5.
    m_ForwardAmount = std::clamp(m_ForwardAmount, 0.0f, 0.5f);
  }
}

// Passes on the stored amounts, so CalculateMoveVars has to run first for them to match the
// current input.
void ThirdPersonSystem::UpdateMovementAnimator(float dampTime) {
  AnimatorManager& manager = AnimatorManagerPart();
  manager.SetForwardParameter(m_ForwardAmount, dampTime);
  manager.SetTurnParameter(m_TurnAmount, dampTime);
  manager.SetVerticallParameter(m_VerticalAmount, dampTime);
  manager.SetHorizontalParameter(m_HorizontalAmount, dampTime);
}

void ThirdPersonSystem::RotateToDirection(float stationarySpeed, float movingSpeed) {
  // The forward amount blends the two speeds. With 180 standing, 360 moving and an amount of 0.5
  // the speed is 270; a turn amount of 1.57 over 0.02 s then turns about 8.5.
  const float speed = math::Lerp(stationarySpeed, movingSpeed, math::Clamp01(m_ForwardAmount));
  const float dt = GetWorld().GetTime().DeltaTime();
  GetTransform().Rotate(Vec3(0.0f, speed * m_TurnAmount * dt, 0.0f));
}

void ThirdPersonSystem::RotateByCamera() {
  const platform::Camera* camera = platform::Camera::Main(GetWorld());
  if (!camera) return;
  Vec3 target = camera->GetTransform().Forward();
  // Flattened so that looking up or down does not tilt the character.
  target.y = 0.0f;
  target = math::Normalized(target);
  platform::Transform& self = GetTransform();
  Vec3 velocity(0.0f);  // the damping starts afresh on every call
  const Vec3 forward = math::SmoothDamp(self.Forward(), target, velocity, 0.02f, GetWorld().GetTime().DeltaTime());
  // A vector near zero gives no direction to face, so the present facing stays.
  if (math::SqrLength(forward) > math::kEpsilon) self.SetForward(forward);
}

// --- Casts ----------------------------------------------------------------------------------

bool ThirdPersonSystem::FreeOnMove(const Vec3& direction) const {
  // Uses the same limit as ProbeGround with the opposite comparison, so a slope exactly at the
  // limit blocks and is not ground.
  return FreeOnMove(direction, CapsulePart().Radius(), WalkableNormalY(), false);
}

bool ThirdPersonSystem::FreeOnMove(const Vec3& direction, float castRadius, float maxBlockingNormalY,
                                   bool strictlyBelow) const {
  const platform::CapsuleCollider& capsule = CapsulePart();
  const platform::Transform& self = GetTransform();
  const CapsuleEnds ends = ObstacleCapsuleEnds(self.Position(), self.Up(), capsule.Radius(), capsule.Height(), kCastSkin);
  const float speedSquared = math::SqrLength(RigidbodyPart().Velocity());
  // The reach grows with the square of the speed: 0.25 at rest, and 25 * 0.02 + 0.25 = 0.75 at
  // speed 5 with a 0.02 s step.
  const float length = speedSquared * GetWorld().GetTime().FixedDeltaTime() + 0.25f;

  for (const platform::RaycastHit& hit :
       CapsuleCastAhead(Physics(), ends.bottom, ends.top, castRadius, direction, length, m_GroundMask)) {
    // A normal's y is 1 on a level floor and 0 on a wall, so smaller means steeper. strictlyBelow
    // decides whether a surface exactly at the limit blocks.
    const bool steep = strictlyBelow ? hit.normal.y < maxBlockingNormalY : hit.normal.y <= maxBlockingNormalY;
    const platform::Collider* collider = hit.collider.Get();
    // Objects tagged Player are skipped without ending the search, so a wall among the later hits
    // still blocks. A hit without a collider counts as an obstacle.
    if (steep && !(collider && collider->GetGameObject().CompareTag("Player"))) return false;
  }
  return true;
}

// --- Capsule and ground point ---------------------------------------------------------------

void ThirdPersonSystem::ChangeCapsuleSize(float height) {
  if (!m_hasParts) return;
  platform::CapsuleCollider& capsule = CapsulePart();
  // The capsule never grows into a ceiling, whatever its layer: grown into one, the solver
  // would push the character out on top of it.
  if (const auto room = RoomAbove(height)) height = *room + 0.05f;
  capsule.SetCenter({0.0f, height / 2.0f, 0.0f});
  // A capsule cannot be shorter than its two round ends. With an original radius of 0.3, a height
  // of 0.5 gives a radius of 0.25; from 0.6 up the original radius returns.
  capsule.SetRadius(height < 2.0f * _capsuleOriginRadius ? height / 2.0f : _capsuleOriginRadius);
  capsule.SetHeight(height);
}

// Also true when there is no base to measure from, as in the air away from ground.
bool ThirdPersonSystem::HasRoomToStand() const { return !m_hasParts || !RoomAbove(_capsuleOriginHeight); }

int32_t ThirdPersonSystem::BlockingMask() const {
  // All layers except the character's own, so the upward cast does not stop at its own capsule.
  // Layer 3 clears bit 3. The shift is unsigned so that layer 31 works too.
  return static_cast<int32_t>(~(1u << static_cast<uint32_t>(GetGameObject().Layer())));
}

std::optional<Vec3> ThirdPersonSystem::CapsuleBase() const {
  // The ground probe starts a standing height up, so under a thin low roof it finds the roof's
  // top: a point above the reach of the ground check is not the ground under the feet, and a
  // grounded character then measures from its feet. In the air there is no base at all (no
  // clamp): measuring from the world origin would clamp by whatever happens to lie there.
  const Vec3 feet = GetTransform().Position();
  const std::optional<Vec3> ground = FindGroundPoint();
  if (ground && ground->y <= feet.y + m_GroundCheckDistance) return ground;
  if (IsGrounded) return feet;
  return std::nullopt;
}

// Distance the capsule's sphere can travel up from its base before it hits something. No value
// means either nothing within reach or no base, and callers treat both as free.
std::optional<float> ThirdPersonSystem::RoomAbove(float reach) const {
  const std::optional<Vec3> base = CapsuleBase();
  if (!base) return std::nullopt;
  auto hit = Physics().SphereCast(*base, CapsulePart().Radius(), GetTransform().Up(), reach, BlockingMask(),
                                  QueryTriggerInteraction::Ignore);
  if (!hit) return std::nullopt;
  return hit->distance;
}

// Falls back to the world origin when no ground is found; where that difference matters, use
// FindGroundPoint.
Vec3 ThirdPersonSystem::GroundPoint() const { return FindGroundPoint().value_or(Vec3(0.0f)); }

std::optional<Vec3> ThirdPersonSystem::FindGroundPoint() const {
  const platform::Transform& self = GetTransform();
  const Vec3 origin = self.Position() + self.Up() * _capsuleOriginHeight;
  // Uses the original height, so crouching does not change the result. At 1.8 the cast starts 1.8
  // above the feet and travels 2.7, ending 0.9 below them.
  auto hit = Physics().SphereCast(origin, 0.1f, -self.Up(), 1.5f * _capsuleOriginHeight, m_GroundMask,
                                  QueryTriggerInteraction::Ignore);
  if (!hit) return std::nullopt;
  return hit->point;
}

// --- What abilities may write ---------------------------------------------------------------

void ThirdPersonSystem::SuspendGroundCheck() {
  GroundCheckDistance = kSuspendedGroundCheck;
  IsGrounded = false;
}

void ThirdPersonSystem::SetCapsuleMaterial(const PhysicMaterial& material) {
  if (platform::CapsuleCollider* capsule = m_Capsule.Get()) capsule->SetMaterial(material);
}

void ThirdPersonSystem::SetVelocity(const Vec3& velocity) {
  if (platform::Rigidbody* body = m_Rigidbody.Get()) body->SetVelocity(velocity);
}

void ThirdPersonSystem::SetUseGravity(bool useGravity) {
  if (platform::Rigidbody* body = m_Rigidbody.Get()) body->SetUseGravity(useGravity);
}

void ThirdPersonSystem::AddForce(const Vec3& force, platform::ForceMode mode) {
  platform::Rigidbody* body = m_Rigidbody.Get();
  if (!body) return;
  const float dt = GetWorld().GetTime().FixedDeltaTime();
  switch (mode) {
    // Spreads the impulse over one physics step with the same result: 10 at a 0.02 s step is a
    // force of 500, and 500 * 0.02 is 10 again. VelocityChange does the same, independent of mass.
    case platform::ForceMode::Impulse: body->AddForce(force / dt, platform::ForceMode::Force); break;
    case platform::ForceMode::VelocityChange: body->AddForce(force / dt, platform::ForceMode::Acceleration); break;
    default: body->AddForce(force, mode); break;
  }
}

void ThirdPersonSystem::SetKinematic(bool kinematic) {
  if (platform::Rigidbody* body = m_Rigidbody.Get()) body->SetKinematic(kinematic);
}

void ThirdPersonSystem::SetCapsuleEnabled(bool enabled) {
  if (platform::CapsuleCollider* capsule = m_Capsule.Get()) capsule->SetEnabled(enabled);
}

platform::RaycastHit ThirdPersonSystem::GetScreenHitPoint(const platform::Camera& camera, float maxDistance,
                                                          int32_t mask, float spread) {
  const platform::Transform& view = camera.GetTransform();
  platform::Random& random = GetWorld().GetRandom();
  const float right = random.Range(-spread, spread);
  const float up = random.Range(-spread, spread);
  // The spread shifts the start within the view plane and leaves the direction alone, so the rays
  // stay parallel and the offset is the same at any distance.
  const Vec3 origin = view.Position() + view.Right() * right + view.Up() * up;
  // Trigger volumes count as hits here, unlike in the ground and room casts. A miss returns an
  // empty hit.
  auto hit = Physics().Raycast(origin, view.Forward(), maxDistance, mask, QueryTriggerInteraction::Collide);
  return hit ? *hit : platform::RaycastHit{};
}

// --- Each frame -----------------------------------------------------------------------------

void ThirdPersonSystem::Update() {
  if (!m_hasParts) return;
  // Runs before the ability, so UpdateAbility sees this frame's zoom state.
  UpdateZoom();
  if (ThirdPersonAbility* active = ActiveAbility()) active->UpdateAbility();
}

void ThirdPersonSystem::UpdateZoom() {
  if (m_IsAICharacter) return;
  const CharacterInputManager& input = InputPart();
  const bool zoomHeld = input.zoomButton && input.zoomButton->IsPressed;
  if (zoomHeld || m_AlwaysZoomCamera) {
    const ThirdPersonAbility* active = ActiveAbility();
    // The active ability can refuse the zoom, even when m_AlwaysZoomCamera is set; with no ability
    // active it is allowed.
    isZomming = !active || active->m_AllowCameraZoom;
  } else {
    isZomming = false;
  }
}

// --- Helpers --------------------------------------------------------------------------------

platform::PhysicsWorld& ThirdPersonSystem::Physics() const { return GetWorld().Service<platform::PhysicsWorld>(); }

// The slope limit as the y of a surface normal: 60 degrees gives 0.5, and flatter ground lies
// above that.
float ThirdPersonSystem::WalkableNormalY() const { return std::cos(m_MaxAngleSlope * math::kDeg2Rad); }

}  // namespace game
