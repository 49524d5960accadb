/*
 * Describes FreeLookCamera to the component registry in one chain of calls that ties each field
 * name to a member pointer, with numeric limits on some of them.
 */
#include "platform/input/InputContent.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/input/FreeLookCamera.h"

namespace platform {

void RegisterInputContent(ComponentRegistry& r) {
  using F = FreeLookCamera;
  // A Range belongs to the Field just before it, so a new field goes after such a pair, not
  // between the two. m_Yaw and m_Pitch at the end carry no range.
  r.RegisterComponent<F>()
      .Field("m_Follow", &F::m_Follow)
      .Field("m_FollowTag", &F::m_FollowTag)
      .Field("m_TargetOffset", &F::m_TargetOffset)
      .Field("m_Distance", &F::m_Distance)
      .Range(0, 1e6)
      .Field("m_MinPitch", &F::m_MinPitch)
      .Range(-89, 89)
      .Field("m_MaxPitch", &F::m_MaxPitch)
      .Range(-89, 89)
      .Field("m_YawSpeed", &F::m_YawSpeed)
      .Field("m_PitchSpeed", &F::m_PitchSpeed)
      .Field("m_InvertX", &F::m_InvertX)
      .Field("m_InvertY", &F::m_InvertY)
      .Field("m_CollisionRadius", &F::m_CollisionRadius)
      .Range(0, 1e6)
      .Field("m_CollisionMask", &F::m_CollisionMask)
      .Field("m_MinDistance", &F::m_MinDistance)
      .Range(0, 1e6)
      .Field("m_ReturnSpeed", &F::m_ReturnSpeed)
      .Range(0, 1e6)
      .Field("m_Yaw", &F::m_Yaw)
      .Field("m_Pitch", &F::m_Pitch);
}

}  // namespace platform
