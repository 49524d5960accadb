#pragma once
// BlobShadow: a soft dark patch on the ground under its object, so a player sees how high a
// jumping or falling character is and where it will land. A ray from just above the object's
// feet finds the ground below (through the ground mask, triggers ignored); a few stacked
// see-through discs, the inner ones darker, lie on it along its slope. The patch shrinks and
// fades as the object rises, and is gone past m_MaxHeight. Frames nobody draws leave it alone.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class MeshRenderer;
class Transform;
}

namespace game {

class BlobShadow : public platform::Behaviour {
 public:
  /// Layers the shadow falls on.
  int m_GroundMask = -1;
  /// Radius on the ground with the object standing on it, scene units.
  float m_Radius = 0.45f;
  /// Opacity of the centre when standing (the discs add up to it).
  float m_Opacity = 0.45f;
  /// Height above the ground at which the shadow is gone.
  float m_MaxHeight = 10.0f;

  /// Height of the object above the ground found in the last drawn frame (negative: none found).
  float GroundDistance() const { return m_groundDistance; }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  void Hide();

  std::vector<platform::Ref<platform::MeshRenderer>> m_discs;
  float m_groundDistance = -1.0f;
};

}  // namespace game
