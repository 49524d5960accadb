#pragma once
// DropToClimbAbility: standing at an edge and facing out over it, the character lowers itself
// over the edge to hang from it. A short probe in front and below the feet finds the face under
// the edge; the character is turned to face straight out, put a little back from the edge, and
// the state's root motion carries it down. On leaving it is in the air below the edge, where
// ledge climbing catches the ledge.

#include <cstdint>

#include "character/ThirdPersonAbility.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/RaycastHit.h"

namespace game {

class DropToClimbAbility : public ThirdPersonAbility {
 public:
  /// Layers of the ledge faces that can be dropped to.
  int32_t m_DroppableLayer = 0;
  /// How far in front of the character the probe starts, and its length.
  float m_DistanceToCast = 0.3f;
  /// How far below the feet the probe runs.
  float m_MaxHeightBellow = 0.1f;
  /// How far back from the edge the character is placed.
  float m_OffseFromLedge = 0.2f;
  /// Start position of the drop.
  platform::Vec3 m_PositionFromLedge{0.0f};
  /// Yaw correction applied as the drop is tested.
  platform::Quat m_RotationOnLedge{1.0f, 0.0f, 0.0f, 0.0f};
  /// The object stood on, followed while the drop starts.
  platform::Ref<platform::GameObject> m_TargetGround;

  int32_t DroppableLayer() const { return m_DroppableLayer; }
  void SetDroppableLayer(int32_t layers) { m_DroppableLayer = layers; }

  /// The probe below the edge: a steep face with nothing in the space under the edge.
  bool CastBellow(platform::RaycastHit& hitBellow);

  /// A face to drop to; turns the character to face out over it already here.
  bool TryEnterAbility() override;
  /// Without a button: the entry test.
  bool ForceEnterAbility() override;
  /// Still, at the start position, capsule off, no gravity.
  void OnEnterAbility() override;
  /// Follow moving ground; hold the start position for the first moments.
  void FixedUpdateAbility() override;
  /// Capsule and gravity back; only the vertical speed is kept.
  void OnExitAbility() override;
  /// The editing-tool preset of a drop.
  void Reset() override;
};

}  // namespace game
