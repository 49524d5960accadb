/*
 * Each LateUpdate finds the target, turns the stored yaw and pitch by the input, asks physics how
 * far out the view is clear, and then places the object. Only the angles and the current distance
 * carry over between frames.
 */
#include "platform/input/FreeLookCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

FreeLookCamera::Pose FreeLookCamera::OrbitPose(const Vec3& pivot, float yawDegrees, float pitchDegrees,
                                               float distance) {
  // A positive rotation about +x tips forward downwards, so the camera sits above the pivot.
  const Quat rotation = math::Euler(pitchDegrees, yawDegrees, 0.0f);
  // With yaw and pitch 0 and distance 4 the camera sits at pivot - (0, 0, 4), looking along +z at
  // the pivot.
  return {pivot - rotation * math::Forward() * distance, rotation};
}

Transform* FreeLookCamera::Target() {
  if (!m_Follow && !m_FollowTag.empty()) {
    // Stored in m_Follow, so the tag is searched for again only while the target is absent.
    if (GameObject* tagged = GetWorld().FindWithTag(m_FollowTag)) m_Follow = &tagged->GetTransform();
  }
  return m_Follow.Get();
}

float FreeLookCamera::ClearDistance(const Vec3& pivot, const Vec3& outward) const {
  if (m_CollisionRadius <= 0.0f) return m_Distance;
  PhysicsWorld* physics = GetWorld().FindService<PhysicsWorld>();
  if (!physics) return m_Distance;
  const auto hit = physics->SphereCast(pivot, m_CollisionRadius, outward, m_Distance, m_CollisionMask,
                                       QueryTriggerInteraction::Ignore);
  if (!hit) return m_Distance;
  // The inner min keeps the lower bound from exceeding the upper one, which std::clamp requires.
  return std::clamp(hit->distance, std::min(m_MinDistance, m_Distance), m_Distance);
}

void FreeLookCamera::LateUpdate() {
  Transform* target = Target();
  if (!target) return;
  const float dt = GetWorld().GetTime().DeltaTime();
  const float x = m_InvertX ? -m_OrbitInput.x : m_OrbitInput.x;
  const float y = m_InvertY ? -m_OrbitInput.y : m_OrbitInput.y;
  // fmod keeps the sign, so yaw stays between -360 and 360 and loses no precision over long
  // sessions.
  m_Yaw = std::fmod(m_Yaw + x * m_YawSpeed * dt, 360.0f);
  // Sorted so that swapped limits still give clamp a valid range.
  const float low = std::min(m_MinPitch, m_MaxPitch);
  const float high = std::max(m_MinPitch, m_MaxPitch);
  m_Pitch = std::clamp(m_Pitch + y * m_PitchSpeed * dt, low, high);
  const Vec3 pivot = target->Position() + m_TargetOffset;
  const Pose full = OrbitPose(pivot, m_Yaw, m_Pitch, m_Distance);
  const Vec3 outward = full.rotation * -math::Forward();
  const float clear = ClearDistance(pivot, outward);
  // In at once, out at the return speed.
  const float current = CurrentDistance();
  // With current 2, clear 4, return speed 4 and dt 0.1 the distance becomes 2.4. A negative stored
  // value marks the first placement, which goes straight to `clear`.
  m_CurrentDistance = clear < current || m_CurrentDistance < 0.0f ? clear : std::min(clear, current + m_ReturnSpeed * dt);
  GetTransform().SetPositionAndRotation(pivot + outward * m_CurrentDistance, full.rotation);
}

}  // namespace platform
