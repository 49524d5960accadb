#pragma once
// Transform: position, rotation and scale of a scene object relative to its parent, and the
// hierarchy (parent, children in sibling order). World-space values are derived on demand.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Transform final : public Component {
 public:
  // Local space.
  const Vec3& LocalPosition() const { return m_localPosition; }
  const Quat& LocalRotation() const { return m_localRotation; }
  const Vec3& LocalScale() const { return m_localScale; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 LocalEulerAngles() const { return math::ToEuler(m_localRotation); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }

  // World space.
  Vec3 Position() const;
  Quat Rotation() const;
  /// Product of the scales up the hierarchy (ignores skew, as scene authors expect).
  Vec3 LossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 EulerAngles() const { return math::ToEuler(Rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }

  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  void SetForward(const Vec3& forward) { SetRotation(math::LookRotation(forward)); }

  Mat4 LocalToWorldMatrix() const;
  Mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const {
    return glm::inverse(Rotation()) * world;
  }
  /// Scale and rotation, no translation.
  Vec3 TransformVector(const Vec3& local) const;
  Vec3 InverseTransformVector(const Vec3& world) const;

  void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
  /// Rotate by Euler degrees in local space.
  void Rotate(const Vec3& eulerDegrees) { SetLocalRotation(m_localRotation * math::Euler(eulerDegrees)); }
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void LookAt(const Vec3& worldTarget, const Vec3& up = Vec3(0, 1, 0));

  // Hierarchy.
  Transform* Parent() const { return m_parent; }
  /// Re-parent. With `worldPositionStays` the world pose is kept, otherwise the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t ChildCount() const { return m_children.size(); }
  Transform& GetChild(size_t index) const { return *m_children.at(index); }
  const std::vector<Transform*>& Children() const { return m_children; }
  size_t SiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  Transform& Root();
  bool IsChildOf(const Transform& ancestor) const;
  /// Whether this Transform or one above it was written after World::TransformEpoch() was
  /// `epoch` (so its world pose may differ from what it was then).
  bool ChangedAfter(uint64_t epoch) const;
  /// A watched Transform is one something outside the scene graph mirrors (the physics world's
  /// colliders and bodies). Writing it, or any Transform above it, also advances
  /// World::WatchedTransformEpoch(); writes elsewhere (a figure's parts, a camera) leave that
  /// alone, so the mirror need not look. Watches count: each Watch is ended by one Unwatch.
  void Watch();
  void Unwatch();
  /// Whether it or a Transform below it is watched.
  bool IsWatched() const { return m_watchedBelow > 0; }
  /// Whether it is watched itself, not only through a Transform below it.
  bool IsWatchedItself() const;
  /// Whether it is listed in World::MovedTransforms().
  bool IsListedAsMoved() const;

  /// Child by name, or by a '/'-separated path of names ("Body/Head"); nullptr when absent.
  Transform* Find(std::string_view path) const;

 private:
  friend class GameObject;
  friend class World;
  void Touch();
  /// Whether the local pose is the identity (position 0, rotation 1, scale 1, zeros of either
  /// sign): such a Transform, a group in a scene, passes most points and rotations through
  /// its arithmetic unchanged to the bit (see Transform.cpp), so walks up the hierarchy step
  /// over it.
  bool Plain() const { return m_plain < 0 ? WorkOutPlain() : m_plain > 0; }
  bool WorkOutPlain() const;
  std::vector<Transform*>& SiblingList();

  Vec3 m_localPosition{0.0f};
  Quat m_localRotation{1, 0, 0, 0};
  Vec3 m_localScale{1.0f};
  Transform* m_parent = nullptr;
  static constexpr size_t kNotMoved = static_cast<size_t>(-1);
  uint64_t m_changedEpoch = 0;  // the World's transform epoch at this Transform's last write
  uint32_t m_watchedBelow = 0;  // watches on this Transform and every one below it
  size_t m_movedSlot = kNotMoved;  // its place in the World's list of moved Transforms
  mutable int8_t m_plain = -1;  // Plain(), worked out on first use after each write (-1)
  std::vector<Transform*> m_children;
};

}  // namespace platform
