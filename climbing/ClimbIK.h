#pragma once
// ClimbIK: puts the character's hands on the held ledge and, when braced, its feet against the
// wall, by offsetting the Animator's hand and foot goals from where the animation puts them.
// The work is split in two:
//  - RunIK, called by the ledge climbing each physics step while it holds a ledge, measures
//    with casts how far each hand must move up or down to the ledge top and how far forward
//    each foot must go to meet the wall;
//  - the base layer's inverse-kinematics pass eases the weights (hands in while climbing, out
//    afterwards; feet only while braced) and writes the goals from the latest measurements.
// A modifier of the character (ticked by its ModifierManager) and an IK listener of its
// Animator.

#include <cstdint>

#include "character/Modifier.h"
#include "platform/animation/AnimatorIKListener.h"
#include "platform/animation/HumanoidRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/RaycastHit.h"

namespace platform {
class Animator;
}

namespace game {

class ClimbIK : public Modifier, public platform::AnimatorIKListener {
 public:
  /// Length of the hand and foot casts; also the height above a wall hit where the hand's
  /// downward cast starts.
  float m_DistanceToCast = 1.0f;
  /// Layers of the hand casts; every RunIK overwrites them with the ability's climbable mask.
  int32_t m_HandLayers = 0;
  /// Draw the hand casts as debug lines (window mode; the character template turns it off).
  bool DebugCasts = true;
  bool m_RunHandIK = true;
  /// Hand offset when braced: x sideways (mirrored for the right hand), y the height of the
  /// ledge top above P that needs no correction, z forward.
  platform::Vec3 m_HandOffset{0.0f, 1.5f, 0.0f};
  /// The same when hanging.
  platform::Vec3 m_HandOffsetOnHang{0.0f, 1.5f, 0.0f};
  /// Blend rate of the hand weights, per second.
  float m_HandIKSmooth = 3.0f;
  /// Radius of the hand's forward cast (the downward one uses a tenth) and its segment length.
  float m_HandCapsuleRadius = 0.01f;
  float m_HandCapsuleHeight = 0.75f;
  platform::Vec3 RightHandReference{0.0f};
  platform::Vec3 LeftHandReference{0.0f};
  /// Overall hand weight and the right hand's extra factor, 0..1.
  float handWeight = 0.0f;
  float rightHandWeight = 1.0f;
  platform::Vec3 RightFootPosReference{0.0f};
  platform::Vec3 LeftFootPosReference{0.0f};
  /// Forward shift of each foot goal, local z.
  float rFootDelta = 0.0f;
  float lFootDelta = 0.0f;
  bool m_RunFootIK = true;
  /// Layers of the foot casts: 0, 14, 16, 17, 18, 19, 20.
  int32_t m_FeetLayers = 2048001;
  /// Distance kept between each foot goal and the wall.
  float m_RightFootWallOfsset = 0.48f;
  float m_LeftFootWallOfsset = 0.48f;
  /// The character hangs (feet free).
  bool onHang = false;
  platform::Ref<platform::Animator> m_Animator;
  /// Height corrections of the hand goals.
  float rDeltaY = 0.0f;
  float lDeltaY = 0.0f;
  /// Write the left / right hand's goal (the right one is left to the animation while the
  /// character looks back over its shoulder).
  bool ApplyLeftHandIK = true;
  bool ApplyRightHandIK = true;

  bool OnHang() const { return onHang; }
  void SetOnHang(bool hang) { onHang = hang; }

  /// The measurements, each physics step while a ledge is held (not during corner turns).
  void RunIK(const platform::RaycastHit& topHit, int32_t climbingMask, platform::GameObject* CurrentLedge);

  void OnAnimatorIK(platform::Animator& animator, int layer) override;

 protected:
  void Awake() override;

 private:
  void SetIK(platform::Animator& animator, platform::AvatarIKGoal hand, float deltaY);
  void SetFootIKPos(platform::Animator& animator, platform::AvatarIKGoal foot, float footDelta);
  /// Hand height: the ledge top's height above the offset's, found from `reference`.
  void CastHand(const platform::Vec3& reference, float& delta, platform::GameObject* CurrentLedge);
  void CastFeet();
  bool ClimbingIsActive() const;
  float FixedStep() const;
};

}  // namespace game
