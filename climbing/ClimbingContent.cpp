/*
 * Tells the component registry which climbing types exist, what each one derives from and which
 * members are exposed to content by name. Each helper builds a registration as a chain: the base
 * type first, then one Field per member, with Range limiting the field just before it.
 * RegisterClimbingComponents is the single entry point and runs the helpers one after another on
 * the registry it is given, which is the only thing they share. A member that is not listed in a
 * chain, such as one computed while an ability runs, stays out of the registration.
 */
#include "climbing/ClimbingContent.h"

#include "character/Modifier.h"
#include "character/ThirdPersonAbility.h"
#include "climbing/ClimbIK.h"
#include "climbing/ClimbJump.h"
#include "climbing/ClimbingAbility.h"
#include "climbing/DropToClimbAbility.h"
#include "climbing/LadderAbility.h"
#include "climbing/LowerClimbAbility.h"
#include "climbing/StepUpAbility.h"
#include "climbing/ThirdPersonAbstractClimbing.h"
#include "climbing/VaultAbility.h"
#include "climbing/WallClimb.h"
#include "climbing/WallRun.h"
#include "platform/content/ComponentRegistry.h"

namespace game {

namespace {

// The key strings are separate from the C++ names: renaming a member leaves its key as it was,
// while editing the string changes the key. The member pointers are formed in free functions, so
// each listed member has to be accessible from outside its class.
void RegisterClimbingBase(platform::ComponentRegistry& r) {
  using C = ThirdPersonAbstractClimbing;
  // Registered as abstract because it only serves as a base: the ledge climb, step-up, vault and
  // lower climb name it in Base and do not list these fields again. Offsets such as
  // m_CharacterOffsetFromLedge carry no Range, so negative values are not ruled out here. The
  // smoothness time starts at 0.001, which keeps zero outside its range.
  r.RegisterAbstract<C>()
      .Base<ThirdPersonAbility>()
      .Field("m_ClimbableMask", &C::m_ClimbableMask)
      .Field("m_ObstacleMask", &C::m_ObstacleMask)
      .Field("m_UseLaunchMath", &C::m_UseLaunchMath)
      .Field("m_CastCapsuleRadius", &C::m_CastCapsuleRadius).Range(0, 1e6)
      .Field("m_Iterations", &C::m_Iterations).Range(0, 1000)
      .Field("m_VerticalLinecastStartPoint", &C::m_VerticalLinecastStartPoint)
      .Field("m_VerticalLinecastEndPoint", &C::m_VerticalLinecastEndPoint)
      .Field("m_UpdateCastByVerticalSpeed", &C::m_UpdateCastByVerticalSpeed)
      .Field("m_MaxDistanceToFindLedge", &C::m_MaxDistanceToFindLedge).Range(0, 1e6)
      .Field("m_CharacterOffsetFromLedge", &C::m_CharacterOffsetFromLedge)
      .Field("m_PositioningSmoothnessTime", &C::m_PositioningSmoothnessTime).Range(0.001, 1e6)
      .Field("drawGizmos", &C::drawGizmos)
      .Field("gizmoColor", &C::gizmoColor)
      .Field("m_LadderMask", &C::m_LadderMask);
}

void RegisterLedgeClimbing(platform::ComponentRegistry& r) {
  // Each text is paired with the enumerator itself, not with a number, so reordering the enum
  // keeps the names on the right values. A new enumerator needs its own pair here.
  r.RegisterEnum<MovementInputType>("MovementInputType", {{"Relative", MovementInputType::Relative},
                                                          {"Absolute", MovementInputType::Absolute}});
  using A = ClimbingAbility;
  // Lists only what the ledge climb adds to the climbing base. The side capsule's radius, height
  // and cast distance may be zero but not negative; the two character offsets have no limits.
  r.RegisterComponent<A>()
      .Base<ThirdPersonAbstractClimbing>()
      .Field("m_CharacterOffsetOnHang", &A::m_CharacterOffsetOnHang)
      .Field("m_BraceGrabTopState", &A::m_BraceGrabTopState)
      .Field("m_HangGrabState", &A::m_HangGrabState)
      .Field("m_BraceClimbUpState", &A::m_BraceClimbUpState)
      .Field("m_HangClimbUpState", &A::m_HangClimbUpState)
      .Field("m_HopUpStartState", &A::m_HopUpStartState)
      .Field("m_HopUpEndState", &A::m_HopUpEndState)
      .Field("m_BraceDropDownState", &A::m_BraceDropDownState)
      .Field("m_HangDropDownState", &A::m_HangDropDownState)
      .Field("m_LookBackState", &A::m_LookBackState)
      .Field("m_JumpBackState", &A::m_JumpBackState)
      .Field("m_BraceIdleState", &A::m_BraceIdleState)
      .Field("m_HangIdleState", &A::m_HangIdleState)
      .Field("m_HangToBraceIdleState", &A::m_HangToBraceIdleState)
      .Field("m_BraceToHangIdleState", &A::m_BraceToHangIdleState)
      .Field("m_RightSubState", &A::m_RightSubState)
      .Field("m_LeftSubState", &A::m_LeftSubState)
      .Field("m_BraceShimmyState", &A::m_BraceShimmyState)
      .Field("m_BraceFastShimmyState", &A::m_BraceFastShimmyState)
      .Field("m_FreehangShimmyState", &A::m_FreehangShimmyState)
      .Field("m_BraceCornerOutState", &A::m_BraceCornerOutState)
      .Field("m_BraceCornerInState", &A::m_BraceCornerInState)
      .Field("m_HangCornerOutState", &A::m_HangCornerOutState)
      .Field("m_HangCornerInState", &A::m_HangCornerInState)
      .Field("m_LookSideState", &A::m_LookSideState)
      .Field("m_HopSideStartState", &A::m_HopSideStartState)
      .Field("m_HopSideEndState", &A::m_HopSideEndState)
      .Field("m_MovementInput", &A::m_MovementInput)
      .Field("m_SideCapsuleRadius", &A::m_SideCapsuleRadius).Range(0, 1e6)
      .Field("m_SideCapsuleHeight", &A::m_SideCapsuleHeight).Range(0, 1e6)
      .Field("m_SideMaxDistanceToCast", &A::m_SideMaxDistanceToCast).Range(0, 1e6)
      .Field("m_CharacterOffsetOnSide", &A::m_CharacterOffsetOnSide);
}

void RegisterClimbJump(platform::ComponentRegistry& r) {
  // LadderAbility works with these same values: it arms Up, Right, Left or Drop and uses Noone for
  // nothing pending. The spelling Noone is part of the registered name, so altering the text
  // changes the key.
  r.RegisterEnum<ClimbJumpType>("ClimbJumpType", {{"Up", ClimbJumpType::Up},
                                                  {"Right", ClimbJumpType::Right},
                                                  {"Left", ClimbJumpType::Left},
                                                  {"Back", ClimbJumpType::Back},
                                                  {"FromGroundToHang", ClimbJumpType::FromGroundToHang},
                                                  {"FromGroundToLower", ClimbJumpType::FromGroundToLower},
                                                  {"Drop", ClimbJumpType::Drop},
                                                  {"Noone", ClimbJumpType::Noone}});
  // A plain value type, not a component: it has no Base and its name is passed as text, where the
  // components are registered by type alone.
  r.RegisterStruct<JumpParameters>("JumpParameters")
      .Field("m_AnimationState", &JumpParameters::m_AnimationState)
      .Field("m_MinJumpHeight", &JumpParameters::m_MinJumpHeight)
      .Field("m_MaxJumpHeight", &JumpParameters::m_MaxJumpHeight)
      .Field("HorizontalSpeed", &JumpParameters::HorizontalSpeed)
      .Field("clipDuration", &JumpParameters::clipDuration);
  using J = ClimbJump;
  // The base is ThirdPersonAbility, not the climbing base, so m_UseLaunchMath is listed again here
  // as this class's own member, with a value independent of the climbing base's and the ladder's
  // fields of the same key. The range of m_Resolution starts at 1, which keeps zero out.
  r.RegisterComponent<J>()
      .Base<ThirdPersonAbility>()
      .Field("m_JumpToHang", &J::m_JumpToHang)
      .Field("jumpHangClipDuration", &J::jumpHangClipDuration)
      .Field("m_JumpToLowerClimb", &J::m_JumpToLowerClimb)
      .Field("jumpLowerClipDuration", &J::jumpLowerClipDuration)
      .Field("m_UseLaunchMath", &J::m_UseLaunchMath)
      .Field("m_ClimbablesLayers", &J::m_ClimbablesLayers)
      .Field("m_MaxAngle", &J::m_MaxAngle).Range(0, 180)
      .Field("debugTrajectory", &J::debugTrajectory)
      .Field("m_Resolution", &J::m_Resolution).Range(1, 1000)
      .Field("NormalJumpParameters", &J::NormalJumpParameters)
      .Field("HopRightParameters", &J::HopRightParameters)
      .Field("HopLeftParameters", &J::HopLeftParameters)
      .Field("HopUpParameters", &J::HopUpParameters)
      .Field("JumpBackParameters", &J::JumpBackParameters);
}

void RegisterClimbIK(platform::ComponentRegistry& r) {
  using K = ClimbIK;
  // The one component here placed under Modifier; the others reach ThirdPersonAbility directly or
  // through the climbing base. The spelling Ofsset belongs to both the member and its key, so the
  // two are easy to break apart by tidying only one.
  r.RegisterComponent<K>()
      .Base<Modifier>()
      .Field("m_DistanceToCast", &K::m_DistanceToCast).Range(0, 1e6)
      .Field("DebugCasts", &K::DebugCasts)
      .Field("m_RunHandIK", &K::m_RunHandIK)
      .Field("m_HandOffset", &K::m_HandOffset)
      .Field("m_HandOffsetOnHang", &K::m_HandOffsetOnHang)
      .Field("m_HandIKSmooth", &K::m_HandIKSmooth).Range(0, 1e6)
      .Field("m_HandCapsuleRadius", &K::m_HandCapsuleRadius).Range(0, 1e6)
      .Field("m_HandCapsuleHeight", &K::m_HandCapsuleHeight).Range(0, 1e6)
      .Field("m_RunFootIK", &K::m_RunFootIK)
      .Field("m_FeetLayers", &K::m_FeetLayers)
      .Field("m_RightFootWallOfsset", &K::m_RightFootWallOfsset)
      .Field("m_LeftFootWallOfsset", &K::m_LeftFootWallOfsset)
      .Field("ApplyLeftHandIK", &K::ApplyLeftHandIK)
      .Field("ApplyRightHandIK", &K::ApplyRightHandIK);
}

void RegisterLadder(platform::ComponentRegistry& r) {
  using L = LadderAbility;
  // Only the settings are listed; the entry move, the current and last ladder and the pending jump
  // are worked out while the ability runs. The lower limit of 0.001 on transitionTimeToPosition
  // matters because LadderAbility::OnEnterAbility divides by it to get the entry speed: 0.1 units
  // in 0.05 s gives 2 units per second, while zero would leave no usable speed.
  r.RegisterComponent<L>()
      .Base<ThirdPersonAbility>()
      .Field("m_ClimbUp", &L::m_ClimbUp)
      .Field("m_HopUpStart", &L::m_HopUpStart)
      .Field("m_HopRightStart", &L::m_HopRightStart)
      .Field("m_HopLeftStart", &L::m_HopLeftStart)
      .Field("m_UseLaunchMath", &L::m_UseLaunchMath)
      .Field("m_LadderMask", &L::m_LadderMask)
      .Field("m_OffsetFromLadder", &L::m_OffsetFromLadder).Range(0, 1e6)
      .Field("m_BoxCastSize", &L::m_BoxCastSize)
      .Field("transitionTimeToPosition", &L::transitionTimeToPosition).Range(0.001, 1e6);
}

// Step-up and vault: the climbing base's fields shape them; only the vault adds one.
void RegisterStepUpAndVault(platform::ComponentRegistry& r) {
  // No Field call follows, so a change to the climbing base's fields reaches the step-up, the
  // vault and the lower climb alike.
  r.RegisterComponent<StepUpAbility>().Base<ThirdPersonAbstractClimbing>();
  r.RegisterComponent<VaultAbility>()
      .Base<ThirdPersonAbstractClimbing>()
      .Field("m_MaxVaultThickness", &VaultAbility::m_MaxVaultThickness).Range(0, 1e6);
}

// The lower climb: the climbing base's fields shape it.
void RegisterLowerClimb(platform::ComponentRegistry& r) {
  // A member added to LowerClimbAbility stays unregistered until a Field call is chained here.
  r.RegisterComponent<LowerClimbAbility>().Base<ThirdPersonAbstractClimbing>();
}

void RegisterDropToClimb(platform::ComponentRegistry& r) {
  using D = DropToClimbAbility;
  // m_DistanceToCast sets both how far ahead the probe starts and how long it is, so at 0.3 the
  // ray runs back from 0.3 units in front to the character's own axis. m_OffseFromLedge has no
  // Range: a positive value places the character back from the edge, a negative one out beyond it.
  // The start position, yaw correction and ground object are set on entry and are not listed.
  r.RegisterComponent<D>()
      .Base<ThirdPersonAbility>()
      .Field("m_DroppableLayer", &D::m_DroppableLayer)
      .Field("m_DistanceToCast", &D::m_DistanceToCast).Range(0, 1e6)
      .Field("m_MaxHeightBellow", &D::m_MaxHeightBellow).Range(0, 1e6)
      .Field("m_OffseFromLedge", &D::m_OffseFromLedge);
}

void RegisterWallClimb(platform::ComponentRegistry& r) {
  using W = WallClimb;
  // m_ClimbableMask repeats a key of the climbing base, but this class is not registered under
  // that base, so the two masks are set separately. m_NormalizedTimeToStop is a fraction, hence
  // the upper limit of 1.
  r.RegisterComponent<W>()
      .Base<ThirdPersonAbility>()
      .Field("m_ClimbableMask", &W::m_ClimbableMask)
      .Field("m_MaxDistanceToFindWall", &W::m_MaxDistanceToFindWall).Range(0, 1e6)
      .Field("m_HorizontalOfssetFromWall", &W::m_HorizontalOfssetFromWall).Range(0, 1e6)
      .Field("m_NormalizedTimeToStop", &W::m_NormalizedTimeToStop).Range(0, 1)
      .Field("m_ClimbUpState", &W::m_ClimbUpState)
      .Field("wallReference", &W::wallReference);
}

void RegisterWallRun(platform::ComponentRegistry& r) {
  // Registered ahead of the component in the same helper, as the ledge climb and climb jump
  // helpers also do with their enums.
  r.RegisterEnum<WallDirection>("WallDirection", {{"Left", WallDirection::Left}, {"Right", WallDirection::Right}});
  using W = WallRun;
  // wallReference is this class's own member, separate from the one WallClimb registers under the
  // same key.
  r.RegisterComponent<W>()
      .Base<ThirdPersonAbility>()
      .Field("m_WallMask", &W::m_WallMask)
      .Field("m_MaxDistanceToRunOnWall", &W::m_MaxDistanceToRunOnWall).Range(0, 1e6)
      .Field("m_CharOffsetOnWal", &W::m_CharOffsetOnWal).Range(0, 1e6)
      .Field("m_WallRunRightState", &W::m_WallRunRightState)
      .Field("wallDirection", &W::wallDirection)
      .Field("wallReference", &W::wallReference);
}

}  // namespace

// The helpers above are local to this source file, so a new one has no effect until it is called
// from here.
void RegisterClimbingComponents(platform::ComponentRegistry& registry) {
  // The climbing base goes first, so it is already registered when the ledge climb, step-up, vault
  // and lower climb name it as their base.
  RegisterClimbingBase(registry);
  RegisterLedgeClimbing(registry);
  RegisterClimbJump(registry);
  RegisterClimbIK(registry);
  RegisterLadder(registry);
  RegisterStepUpAndVault(registry);
  RegisterLowerClimb(registry);
  RegisterDropToClimb(registry);
  RegisterWallClimb(registry);
  RegisterWallRun(registry);
}

}  // namespace game
