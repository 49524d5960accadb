#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace platform {

namespace {

// A float's bits (the browser build's library has no std::bit_cast).
uint32_t Bits(float c) {
  uint32_t bits = 0;
  std::memcpy(&bits, &c, sizeof bits);
  return bits;
}

// A plain Transform (Transform::Plain) applies p -> 0 + q * (1 * p) with q = (1, 0, 0, 0), and
// its inverse (p - 0) / 1 through q's conjugate. Every cross product with q's zero vector part
// is a zero, so each finite component that is not zero comes out as it went in: for points
// whose components all are such, the walk may step over the Transform, bit for bit.
bool PassesPlain(const Vec3& v) {
  // Finite and not zero: the magnitude's bits are neither 0 nor those of an infinity or NaN.
  const auto ok = [](float c) { return (Bits(c) & 0x7fffffffu) - 1u < 0x7f7fffffu; };
  return ok(v.x) && ok(v.y) && ok(v.z);
}

// A rotation q multiplied by a plain one (or by the conjugate of one): each component is its own
// value plus or minus products with zeros, so it comes out unchanged unless it is a negative
// zero (-0 plus +0 is +0); +0 stays +0 and anything else stays itself.
bool PassesPlain(const Quat& q) {
  const auto ok = [](float c) {
    const uint32_t bits = Bits(c);
    return (bits & 0x7fffffffu) < 0x7f800000u && bits != 0x80000000u;
  };
  return ok(q.w) && ok(q.x) && ok(q.y) && ok(q.z);
}

bool IsIdentityRotation(const Quat& q) { return q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f; }

}  // namespace

bool Transform::WorkOutPlain() const {
  m_plain = m_localPosition == Vec3(0.0f) && IsIdentityRotation(m_localRotation) && m_localScale == Vec3(1.0f);
  return m_plain > 0;
}

void Transform::Touch() {
  m_plain = -1;
  World& world = GetWorld();
  const bool watched = m_watchedBelow > 0;
  m_changedEpoch = world.MarkTransformChanged(watched);
  // Only what something mirrors is listed: nothing else needs to be looked at.
  if (watched) world.ListMoved(*this);
}

bool Transform::IsListedAsMoved() const {
  const size_t from = GetWorld().m_moveCursors[World::kPhysicsMoveReader];
  return m_movedSlot != kNotMoved && from != World::kClosedReader && m_movedSlot >= from;
}

void Transform::Watch() {
  for (Transform* t = this; t; t = t->m_parent) ++t->m_watchedBelow;
}

bool Transform::IsWatchedItself() const {
  uint32_t below = 0;
  for (const Transform* child : m_children) below += child->m_watchedBelow;
  return m_watchedBelow > below;
}

void Transform::Unwatch() {
  for (Transform* t = this; t; t = t->m_parent) --t->m_watchedBelow;
}

bool Transform::ChangedAfter(uint64_t epoch) const {
  for (const Transform* t = this; t; t = t->m_parent) {
    if (t->m_changedEpoch > epoch) return true;
  }
  return false;
}

void Transform::SetLocalPosition(const Vec3& p) {
  m_localPosition = p;
  Touch();
}

void Transform::SetLocalRotation(const Quat& q) {
  m_localRotation = glm::normalize(q);
  Touch();
}

void Transform::SetLocalScale(const Vec3& s) {
  m_localScale = s;
  Touch();
}

Vec3 Transform::Position() const {
  Vec3 p = m_localPosition;
  for (const Transform* t = m_parent; t; t = t->m_parent) {
    if (t->Plain() && PassesPlain(p)) continue;
    p = t->m_localPosition + t->m_localRotation * (t->m_localScale * p);
  }
  return p;
}

Quat Transform::Rotation() const {
  Quat q = m_localRotation;
  int passes = -1;  // PassesPlain(q), worked out when first needed for this q
  for (const Transform* t = m_parent; t; t = t->m_parent) {
    if (t->Plain()) {
      if (passes < 0) passes = PassesPlain(q);
      if (passes) continue;
    }
    q = t->m_localRotation * q;
    passes = -1;
  }
  return q;
}

Vec3 Transform::LossyScale() const {
  Vec3 s = m_localScale;
  for (const Transform* t = m_parent; t; t = t->m_parent) s *= t->m_localScale;
  return s;
}

namespace {

/// The local rotation under a parent turned by `parent` that makes the world rotation `q`.
Quat LocalRotationUnder(const Quat& parent, const Quat& q) {
  // Under an unturned parent the conjugate is a plain rotation (PassesPlain).
  if (IsIdentityRotation(parent) && PassesPlain(q)) return glm::normalize(q);
  return glm::normalize(glm::inverse(parent) * q);
}

}  // namespace

void Transform::SetPosition(const Vec3& p) {
  m_localPosition = m_parent ? m_parent->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::SetRotation(const Quat& q) {
  m_localRotation = m_parent ? LocalRotationUnder(m_parent->Rotation(), q) : glm::normalize(q);
  Touch();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  // As SetPosition then SetRotation, counted as one write.
  if (m_parent) {
    m_localPosition = m_parent->InverseTransformPoint(p);
    m_localRotation = LocalRotationUnder(m_parent->Rotation(), q);
  } else {
    m_localPosition = p;
    m_localRotation = glm::normalize(q);
  }
  Touch();
}

Mat4 Transform::LocalToWorldMatrix() const {
  Mat4 local = glm::translate(Mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
               glm::scale(Mat4(1.0f), m_localScale);
  return m_parent ? m_parent->LocalToWorldMatrix() * local : local;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  Vec3 p = local;
  for (const Transform* t = this; t; t = t->m_parent) {
    if (t->Plain() && PassesPlain(p)) continue;
    p = t->m_localPosition + t->m_localRotation * (t->m_localScale * p);
  }
  return p;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  const Vec3 parentLocal = m_parent ? m_parent->InverseTransformPoint(world) : world;
  if (Plain() && PassesPlain(parentLocal)) return parentLocal;
  const Vec3 d = glm::inverse(m_localRotation) * (parentLocal - m_localPosition);
  auto safeDiv = [](float v, float s) { return std::abs(s) > 1e-12f ? v / s : 0.0f; };
  return {safeDiv(d.x, m_localScale.x), safeDiv(d.y, m_localScale.y), safeDiv(d.z, m_localScale.z)};
}

Vec3 Transform::TransformVector(const Vec3& local) const {
  Vec3 v = local;
  for (const Transform* t = this; t; t = t->m_parent) v = t->m_localRotation * (t->m_localScale * v);
  return v;
}

Vec3 Transform::InverseTransformVector(const Vec3& world) const {
  return InverseTransformPoint(world) - InverseTransformPoint(Vec3(0.0f));
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  const Quat q = math::AngleAxis(degrees, axis);
  SetPosition(point + q * (Position() - point));
  SetRotation(q * Rotation());
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& up) {
  const Vec3 d = worldTarget - Position();
  if (math::SqrLength(d) > math::kEpsilon) SetRotation(math::LookRotation(d, up));
}

std::vector<Transform*>& Transform::SiblingList() {
  return m_parent ? m_parent->m_children : GetWorld().RootList();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_parent) return;
  if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a cycle
  const Vec3 worldPos = Position();
  const Quat worldRot = Rotation();
  const Vec3 worldScale = LossyScale();

  auto& oldList = SiblingList();
  oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
  // The watches below move with the subtree.
  for (Transform* t = m_parent; t; t = t->m_parent) t->m_watchedBelow -= m_watchedBelow;
  m_parent = parent;
  ++GetWorld().m_hierarchyVersion;
  for (Transform* t = m_parent; t; t = t->m_parent) t->m_watchedBelow += m_watchedBelow;
  SiblingList().push_back(this);

  if (worldPositionStays) {
    m_localPosition = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
    m_localRotation = parent ? glm::normalize(glm::inverse(parent->Rotation()) * worldRot) : worldRot;
    const Vec3 ps = parent ? parent->LossyScale() : Vec3(1.0f);
    auto safeDiv = [](float v, float s) { return std::abs(s) > 1e-12f ? v / s : v; };
    m_localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
  }
  Touch();
  GetGameObject().OnParentChanged();
}

size_t Transform::SiblingIndex() const {
  const auto& list = const_cast<Transform*>(this)->SiblingList();
  return static_cast<size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(size_t index) {
  auto& list = SiblingList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  index = std::min(index, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::SetAsLastSibling() {
  auto& list = SiblingList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.push_back(this);
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->m_parent) t = t->m_parent;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->m_parent) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* child : m_children) {
    if (child->GetGameObject().Name() == head) {
      if (slash == std::string_view::npos) return child;
      if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
  }
  return nullptr;
}

}  // namespace platform
