#pragma once
// FreeLookCamera: an orbiting virtual camera rig. It circles its follow target at a fixed
// distance; yaw turns freely, pitch stays within limits. Whoever steers it (the character's
// input manager) writes the orbit input every frame; in LateUpdate, after the character has
// moved, the rig turns by that input and places its own object on the orbit, looking at the
// target point. The renderer's camera reads the pose from that object.
//
// Walls: with a collision radius set, a sphere of that radius is cast from the look point out
// toward the camera's place on the orbit through the collision mask (triggers ignored); when
// something is in the way the camera comes in to just before it, so it never sits inside a
// wall or under the floor and the target stays in view. It comes in at once and eases back
// out, so a pillar passing behind the target does not make the view jump back and forth.

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class FreeLookCamera : public Behaviour {
 public:
  /// Pose of a camera on an orbit around `pivot`: `pitch` degrees above the horizon (the
  /// camera looks down at positive pitch), `yaw` degrees around +y from looking along +z.
  struct Pose {
    Vec3 position{0.0f};
    Quat rotation = math::Identity();
  };
  static Pose OrbitPose(const Vec3& pivot, float yawDegrees, float pitchDegrees, float distance);

  /// Orbit input, each axis nominally -1..1: x turns right, y raises the camera. Sticky.
  void SetOrbitInput(const Vec2& input) { m_OrbitInput = input; }
  const Vec2& OrbitInput() const { return m_OrbitInput; }

  /// Turn by the orbit input over this frame's delta (Time::DeltaTime), clamp the pitch and
  /// place the object. Without a present target nothing moves.
  void LateUpdate() override;

  // Settings (content fields).
  Ref<Transform> m_Follow;                 ///< orbit target
  /// While m_Follow is absent, the first object with this tag becomes the target (a character
  /// a spawner makes after the scene is read); empty: none.
  std::string m_FollowTag;
  Vec3 m_TargetOffset{0.0f, 1.5f, 0.0f};  ///< world offset from the target to the look point
  float m_Distance = 4.0f;                 ///< scene units from the look point
  float m_MinPitch = -20.0f;               ///< degrees
  float m_MaxPitch = 70.0f;                ///< degrees
  float m_YawSpeed = 180.0f;               ///< degrees per second at full input
  float m_PitchSpeed = 90.0f;              ///< degrees per second at full input
  bool m_InvertX = false;
  bool m_InvertY = false;
  float m_CollisionRadius = 0.0f;          ///< scene units; 0: walls are not looked for
  int m_CollisionMask = -1;                ///< layers that stop the camera
  float m_MinDistance = 0.5f;              ///< nearest the camera comes to the look point
  float m_ReturnSpeed = 4.0f;              ///< units per second back out once the way is clear

  // Orbit state, degrees.
  float m_Yaw = 0.0f;
  float m_Pitch = 15.0f;

  /// Distance from the look point this frame: m_Distance, or less where a wall is in the way.
  float CurrentDistance() const { return m_CurrentDistance < 0.0f ? m_Distance : m_CurrentDistance; }

 private:
  Transform* Target();
  /// How far out the camera may sit along `outward` from `pivot` this frame.
  float ClearDistance(const Vec3& pivot, const Vec3& outward) const;

  Vec2 m_OrbitInput{0.0f};
  float m_CurrentDistance = -1.0f;  // negative until the first placement
};

}  // namespace platform
