#include "platform/input/FreeLookCamera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace platform {

FreeLookCamera::Pose FreeLookCamera::OrbitPose(const Vec3& pivot, float yawDegrees, float pitchDegrees,
                                               float distance) {
  // A positive rotation about +x tips forward downwards, so the camera sits above the pivot.
  const Quat rotation = math::Euler(pitchDegrees, yawDegrees, 0.0f);
  return {pivot - rotation * math::Forward() * distance, rotation};
}

void FreeLookCamera::LateUpdate() {
  Transform* target = m_Follow.Get();
  if (!target) return;
  const float dt = GetWorld().GetTime().DeltaTime();
  const float x = m_InvertX ? -m_OrbitInput.x : m_OrbitInput.x;
  const float y = m_InvertY ? -m_OrbitInput.y : m_OrbitInput.y;
  m_Yaw = std::fmod(m_Yaw + x * m_YawSpeed * dt, 360.0f);
  const float low = std::min(m_MinPitch, m_MaxPitch);
  const float high = std::max(m_MinPitch, m_MaxPitch);
  m_Pitch = std::clamp(m_Pitch + y * m_PitchSpeed * dt, low, high);
  const Pose pose = OrbitPose(target->Position() + m_TargetOffset, m_Yaw, m_Pitch, m_Distance);
  GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
}

}  // namespace platform
