#pragma once
// Mannequin: draws the character as a jointed figure instead of a capsule. Each frame, after
// the animator has posed its humanoid rig and run the inverse-kinematics pass, the figure's
// parts (head, torso, upper and lower arms, hands, thighs, shins, feet, and the eyes that show
// where it faces) are placed between the rig's bone positions, so every state the controller
// poses (idle, walking, a jump, a crawl, hands on a ledge) reads at a glance.
//
// The parts are plain mesh renderers on child objects the mannequin makes when it is created,
// so the renderer draws them like any other mesh. When the animator stops (the character
// died), the figure follows the rag-doll instead: standing pose turned and carried so that its
// hips and head lie where the rag-doll's hips and head have fallen. Frames nobody draws
// (World::Drawn) leave the parts where they are: the next drawn frame places them.

#include <vector>

#include "platform/animation/HumanoidRig.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Animator;
class MeshRenderer;
class Transform;
}

namespace game {

class Mannequin : public platform::Behaviour {
 public:
  /// The animator whose rig poses the figure; the one on this object when unset.
  platform::Ref<platform::Animator> m_Animator;
  /// Rag-doll bodies the fallen figure follows once the animator is off (both optional).
  platform::Ref<platform::Transform> m_RagdollHips;
  platform::Ref<platform::Transform> m_RagdollHead;

  platform::Color m_BodyColor{0.93f, 0.55f, 0.25f, 1.0f};  ///< torso, upper arms, thighs
  platform::Color m_LimbColor{0.28f, 0.38f, 0.62f, 1.0f};  ///< forearms, shins
  platform::Color m_SkinColor{0.98f, 0.86f, 0.74f, 1.0f};  ///< head, hands
  platform::Color m_FeetColor{0.25f, 0.2f, 0.18f, 1.0f};
  /// Thickness factor of every part (1: a slim figure of the standard 1.8-unit rig).
  float m_Thickness = 1.0f;

  /// The figure's parts, in the order they are made (for tests and the renderer's count).
  size_t PartCount() const { return m_parts.size(); }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  /// One part: a primitive between two bones (a limb), on one bone (a joint), a foot, or an eye
  /// on the front of the head (`from` the head, `to` the neck; the sign of `side` picks the eye).
  struct Part {
    enum class Shape { Segment, Ball, Foot, Eye };
    Shape shape = Shape::Segment;
    platform::HumanBodyBones from = platform::HumanBodyBones::Hips;
    platform::HumanBodyBones to = platform::HumanBodyBones::Hips;
    float radius = 0.05f;  ///< local units
    float side = 0.0f;
    platform::Ref<platform::Transform> transform;
  };

  void MakeParts();
  void AddPart(Part::Shape shape, platform::HumanBodyBones from, platform::HumanBodyBones to, float radius,
               const platform::Color& color, float side = 0.0f);
  /// World positions of every bone this frame: the animated rig, or the fallen standing pose.
  bool BonePositions(platform::BonePositions& out) const;
  void Place(const Part& part, const platform::BonePositions& bones, const platform::Quat& facing,
             float scale) const;

  platform::Ref<platform::Transform> m_root;
  std::vector<Part> m_parts;
};

}  // namespace game
