/*
 * Builds the figure once and then only moves its pieces. MakeParts records each part as a shape,
 * two bones and a radius; on drawn frames LateUpdate gets the bones in world space from
 * BonePositions, and Place turns each record into a transform. Radii are in local units and bones
 * in world units, so the character's scale converts between them. With the animator off, the same
 * placing code runs on a rigid standing pose.
 */
#include "character/Mannequin.h"

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace game {

using platform::HumanBodyBones;
using platform::Quat;
using platform::Vec3;
namespace math = platform::math;

namespace {

constexpr float kHeadRadius = 0.13f;

Vec3 Bone(const platform::BonePositions& bones, HumanBodyBones bone) { return bones[static_cast<size_t>(bone)]; }

}  // namespace

void Mannequin::Awake() {
  if (!m_Animator) m_Animator = GetGameObject().GetComponent<platform::Animator>();
  MakeParts();
}

void Mannequin::MakeParts() {
  using B = HumanBodyBones;
  platform::GameObject& root = GetWorld().CreateObject("Figure", &GetTransform());
  root.SetLayer(GetGameObject().Layer());
  // Must be set before the first AddPart, which parents every part to it.
  m_root = &root.GetTransform();
  // Thickness goes into the radii once, so changing m_Thickness later does not resize parts
  // already made.
  const float t = m_Thickness;
  // The torso as a belly and a chest, with the hip and shoulder girdles across.
  AddPart(Part::Shape::Segment, B::Hips, B::Chest, 0.15f * t, m_BodyColor);
  AddPart(Part::Shape::Segment, B::Chest, B::Neck, 0.17f * t, m_BodyColor);
  AddPart(Part::Shape::Segment, B::LeftUpperLeg, B::RightUpperLeg, 0.1f * t, m_LimbColor);
  AddPart(Part::Shape::Segment, B::LeftUpperArm, B::RightUpperArm, 0.07f * t, m_BodyColor);
  AddPart(Part::Shape::Ball, B::Head, B::Neck, kHeadRadius * t, m_SkinColor);
  // The eyes sit on the head's front whatever the state does with the eye bones, so the way
  // the figure faces always reads.
  AddPart(Part::Shape::Eye, B::Head, B::Neck, 0.03f * t, m_FeetColor, -1.0f);
  AddPart(Part::Shape::Eye, B::Head, B::Neck, 0.03f * t, m_FeetColor, 1.0f);
  for (const auto& [shoulder, elbow, hand] : {std::tuple{B::LeftUpperArm, B::LeftLowerArm, B::LeftHand},
                                              std::tuple{B::RightUpperArm, B::RightLowerArm, B::RightHand}}) {
    AddPart(Part::Shape::Segment, shoulder, elbow, 0.06f * t, m_BodyColor);
    AddPart(Part::Shape::Segment, elbow, hand, 0.05f * t, m_LimbColor);
    // Both ends are the same bone, so Place finds no direction and centres the ball on the joint.
    AddPart(Part::Shape::Ball, hand, hand, 0.055f * t, m_SkinColor);
  }
  for (const auto& [hip, knee, foot] : {std::tuple{B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot},
                                        std::tuple{B::RightUpperLeg, B::RightLowerLeg, B::RightFoot}}) {
    AddPart(Part::Shape::Segment, hip, knee, 0.08f * t, m_BodyColor);
    AddPart(Part::Shape::Segment, knee, foot, 0.065f * t, m_LimbColor);
    // The knee is the second bone only to give the shoe its up direction.
    AddPart(Part::Shape::Foot, foot, knee, 0.06f * t, m_FeetColor);
  }
}

void Mannequin::AddPart(Part::Shape shape, HumanBodyBones from, HumanBodyBones to, float radius,
                        const platform::Color& color, float side) {
  // Eyes are recorded on the head bone too, so they take their names from the side instead.
  const std::string name = shape == Part::Shape::Eye ? (side < 0.0f ? "LeftEye" : "RightEye") : std::string(platform::BoneName(from));
  platform::GameObject& object = GetWorld().CreateObject(name, m_root.Get());
  object.SetLayer(GetGameObject().Layer());
  auto& renderer = object.AddComponent<platform::MeshRenderer>();
  renderer.SetPrimitive(shape == Part::Shape::Segment ? platform::PrimitiveType::Capsule
                        : shape == Part::Shape::Foot  ? platform::PrimitiveType::Cube
                                                      : platform::PrimitiveType::Sphere);
  renderer.GetMaterial().color = color;
  m_parts.push_back({shape, from, to, radius, side, &object.GetTransform()});
}

bool Mannequin::BonePositions(platform::BonePositions& out) const {
  const platform::Animator* animator = m_Animator.Get();
  if (!animator) return false;
  if (animator->IsActiveAndEnabled()) {
    for (int b = 0; b < platform::kHumanBoneCount; ++b) {
      out[static_cast<size_t>(b)] = animator->GetBonePosition(static_cast<HumanBodyBones>(b));
    }
    return true;
  }
  // Fallen: the standing pose laid along the rag-doll's hips-to-head line.
  const platform::Transform* hips = m_RagdollHips.Get();
  const platform::Transform* head = m_RagdollHead.Get();
  const platform::Transform& own = GetTransform();
  const platform::BonePositions& standing = platform::DefaultBonePositions();
  const Vec3 standingHips = Bone(standing, HumanBodyBones::Hips);
  const Vec3 standingUp = math::Normalized(Bone(standing, HumanBodyBones::Head) - standingHips);
  // These defaults put the standing pose at the character's own place and rotation; they stay in
  // force unless both rag-doll references are set.
  Quat turn = own.Rotation();
  Vec3 at = own.TransformPoint(standingHips);
  if (hips && head) {
    const Vec3 fallenUp = head->Position() - hips->Position();
    // The shortest turn from the character's upright line to the fallen one, applied after its own
    // rotation. When hips and head nearly coincide there is no direction to follow, so the own
    // rotation stays.
    if (math::Length(fallenUp) > 1e-4f) turn = math::FromToRotation(own.Rotation() * standingUp, math::Normalized(fallenUp)) * own.Rotation();
    at = hips->Position();
  }
  // Only the y scale is read and used on all axes, so the figure expects uniform scaling.
  const float scale = own.LossyScale().y;
  for (int b = 0; b < platform::kHumanBoneCount; ++b) {
    // Offsets are taken from the hips, so the hips land exactly on `at`. At scale 2, a bone 0.5
    // from the hips ends up 1.0 away along the turned pose.
    out[static_cast<size_t>(b)] = at + turn * ((standing[static_cast<size_t>(b)] - standingHips) * scale);
  }
  return true;
}

void Mannequin::LateUpdate() {
  // Only what is drawn needs its parts in place: nothing else reads them.
  if (!GetWorld().Drawn()) return;
  platform::BonePositions bones{};
  if (!BonePositions(bones)) return;
  const platform::Transform& own = GetTransform();
  const float scale = own.LossyScale().y;
  for (const Part& part : m_parts) Place(part, bones, own.Rotation(), scale);
}

void Mannequin::Place(const Part& part, const platform::BonePositions& bones, const Quat& facing, float scale) const {
  platform::Transform* transform = part.transform.Get();
  if (!transform) return;
  const Vec3 a = Bone(bones, part.from);
  const Vec3 b = Bone(bones, part.to);
  const float r = part.radius;
  switch (part.shape) {
    case Part::Shape::Segment: {
      // The capsule primitive is 2 high and 1 across along y: stretch it from bone to bone,
      // its caps reaching just past the joints.
      const Vec3 along = b - a;
      // Back to local units, because the parent's scale multiplies the part again. At scale 2,
      // bones 0.8 apart give 0.4; with r 0.08 the y scale is 0.28, a capsule 0.56 high locally and
      // 1.12 in the world: the 0.8 span plus a 0.16 cap at each end.
      const float length = math::Length(along) / std::max(scale, 1e-4f);
      const Quat rotation = length > 1e-4f ? math::FromToRotation(math::Up(), along / (length * scale)) : facing;
      transform->SetPositionAndRotation((a + b) * 0.5f, rotation);
      transform->SetLocalScale({2.0f * r, 0.5f * length + r, 2.0f * r});
      break;
    }
    case Part::Shape::Ball: {
      // The head sits above its joint, away from the neck; hands and eyes on theirs.
      const Vec3 away = a - b;
      // The centre is a world position, so the local radius is scaled here: r 0.13 at scale 1
      // lifts the head by 0.065.
      const Vec3 centre = math::Length(away) > 1e-4f ? a + math::Normalized(away) * (0.5f * r * scale) : a;
      transform->SetPositionAndRotation(centre, facing);
      transform->SetLocalScale(Vec3(2.0f * r));
      break;
    }
    case Part::Shape::Eye: {
      const Vec3 neck = a - b;
      const Vec3 up = math::Length(neck) > 1e-4f ? math::Normalized(neck) : facing * math::Up();
      const float head = kHeadRadius * m_Thickness * scale;
      Vec3 forward = facing * math::Forward();
      // Removing the part along the neck line keeps forward at a right angle to up, so the eyes
      // stay on the face when the head tilts.
      forward = math::Normalized(forward - up * math::Dot(forward, up));
      const Vec3 right = math::Cross(up, forward);
      // The same centre the Ball case gives the head; change the two together or the eyes drift
      // off it.
      const Vec3 centre = a + up * (0.5f * head);
      // The three offsets put an eye about 0.94 head radii from the centre, so it shows through
      // the surface. A negative side goes left.
      transform->SetPositionAndRotation(centre + forward * (0.85f * head) + up * (0.15f * head) + right * (part.side * 0.38f * head), facing);
      transform->SetLocalScale(Vec3(2.0f * r));
      break;
    }
    case Part::Shape::Foot: {
      // A shoe from the heel forward, flat under the ankle, turned the way the shin faces.
      Vec3 forward = facing * math::Forward();
      const Vec3 shin = b - a;
      // With foot and knee together there is no up direction, so the shoe keeps its last position
      // and rotation.
      if (math::Length(shin) > 1e-4f) {
        const Vec3 up = math::Normalized(shin);
        forward = math::Normalized(forward - up * math::Dot(forward, up));
        const Quat rotation = math::LookRotation(forward, up);
        transform->SetPositionAndRotation(a + forward * (0.07f * scale) - up * (0.5f * r * scale), rotation);
      }
      // Longest along forward: r 0.06 gives 0.096 across, 0.06 high and 0.24 long.
      transform->SetLocalScale({1.6f * r, r, 4.0f * r});
      break;
    }
  }
}

}  // namespace game
