// World-space values of a Transform are the same to the bit as the plain formulas give them,
// whatever groups (Transforms of identity pose) lie above it: walks up the hierarchy step over
// such groups, and stepping over one must change no bit, signed zeros and infinities included.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tests/testkit/WorldFixture.h"

using platform::GameObject;
using platform::Quat;
using platform::Transform;
using platform::Vec3;

namespace {

// The formulas as written out: each Transform maps p to position + rotation * (scale * p).
Vec3 ReferenceTransformPoint(const Transform* t, Vec3 p) {
  for (; t; t = t->Parent()) p = t->LocalPosition() + t->LocalRotation() * (t->LocalScale() * p);
  return p;
}

Quat ReferenceRotation(const Transform& t) {
  Quat q = t.LocalRotation();
  for (const Transform* a = t.Parent(); a; a = a->Parent()) q = a->LocalRotation() * q;
  return q;
}

Vec3 ReferenceInverseTransformPoint(const Transform& t, const Vec3& world) {
  const Vec3 parentLocal = t.Parent() ? ReferenceInverseTransformPoint(*t.Parent(), world) : world;
  const Vec3 d = glm::inverse(t.LocalRotation()) * (parentLocal - t.LocalPosition());
  auto safeDiv = [](float v, float s) { return std::abs(s) > 1e-12f ? v / s : 0.0f; };
  return {safeDiv(d.x, t.LocalScale().x), safeDiv(d.y, t.LocalScale().y), safeDiv(d.z, t.LocalScale().z)};
}

// Equal to the bit; two NaNs count as one (which operand's payload survives is the compiler's
// choice).
bool SameBits(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

bool SameBits(const Vec3& a, const Vec3& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

bool SameBits(const Quat& a, const Quat& b) {
  return SameBits(a.w, b.w) && SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// Components drawn from the awkward ones (signed zeros, infinities, tiny and huge) and from
// ordinary values, so that points and rotations with zero parts are common.
class Values {
 public:
  explicit Values(uint32_t seed) : m_rng(seed) {}
  float Component() {
    static constexpr float kInf = std::numeric_limits<float>::infinity();
    static constexpr float kAwkward[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-30f, -1e30f, kInf, -kInf};
    if (std::uniform_int_distribution<int>(0, 3)(m_rng) == 0) {
      return kAwkward[std::uniform_int_distribution<size_t>(0, std::size(kAwkward) - 1)(m_rng)];
    }
    return std::uniform_real_distribution<float>(-30.0f, 30.0f)(m_rng);
  }
  Vec3 Point() { return {Component(), Component(), Component()}; }
  Quat Rotation() {
    // Unit rotations, some with exact (signed) zero parts, and now and then an identity.
    const int kind = std::uniform_int_distribution<int>(0, 3)(m_rng);
    const float zero = Coin() ? 0.0f : -0.0f;
    if (kind == 0) return Quat(1.0f, zero, Coin() ? 0.0f : -0.0f, zero);
    Quat q(Finite(), Finite(), Finite(), Finite());
    if (kind == 1) q.x = zero;
    if (kind == 2) q.y = q.z = zero;
    return glm::normalize(q);
  }
  bool Coin() { return std::uniform_int_distribution<int>(0, 1)(m_rng) == 1; }

 private:
  float Finite() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(m_rng); }
  std::mt19937 m_rng;
};

class TransformBits : public testkit::WorldFixture {
 protected:
  // Identity groups whose zeros have either sign, as content and code leave them.
  Transform& Group(const char* name, Transform* parent, bool negativeZeros) {
    Transform& t = world().CreateObject(name, parent).GetTransform();
    if (negativeZeros) {
      t.SetLocalPosition(Vec3(-0.0f, 0.0f, -0.0f));
      t.SetLocalRotation(Quat(1.0f, -0.0f, 0.0f, -0.0f));
    }
    return t;
  }
};

TEST_F(TransformBits, WorldValuesUnderGroupsMatchThePlainFormulas) {
  Values values(20261225);
  Transform& root = Group("Root", nullptr, false);
  Transform& group = Group("Group", &root, true);
  Transform& turned = world().CreateObject("Turned", &group).GetTransform();
  Transform& inner = Group("Inner", &turned, false);
  // Leaves right under the groups, and under a turned, moved and scaled Transform below them.
  Transform& near = world().CreateObject("Near", &group).GetTransform();
  Transform& far = world().CreateObject("Far", &inner).GetTransform();
  for (int i = 0; i < 4000; ++i) {
    SCOPED_TRACE(i);
    // Now and then the turned Transform is left a group itself.
    if (values.Coin()) {
      turned.SetLocalPosition(Vec3(0.0f));
      turned.SetLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
      turned.SetLocalScale(Vec3(1.0f));
    } else {
      turned.SetLocalPosition(values.Point());
      turned.SetLocalRotation(values.Rotation());
      turned.SetLocalScale(Vec3(1.5f, 0.5f, 2.0f));
    }
    for (Transform* leaf : {&near, &far}) {
      leaf->SetLocalPosition(values.Point());
      leaf->SetLocalRotation(values.Rotation());
      ASSERT_TRUE(SameBits(leaf->Position(), ReferenceTransformPoint(leaf->Parent(), leaf->LocalPosition())));
      ASSERT_TRUE(SameBits(leaf->Rotation(), ReferenceRotation(*leaf)));
      const Vec3 p = values.Point();
      ASSERT_TRUE(SameBits(leaf->TransformPoint(p), ReferenceTransformPoint(leaf, p)));
      ASSERT_TRUE(SameBits(leaf->InverseTransformPoint(p), ReferenceInverseTransformPoint(*leaf, p)));
      // A world pose written under the groups is stored as the plain formulas store it.
      const Quat q = values.Rotation();
      const Transform& parent = *leaf->Parent();
      const Vec3 local = ReferenceInverseTransformPoint(parent, p);
      const Quat localRotation = glm::normalize(glm::inverse(ReferenceRotation(parent)) * q);
      leaf->SetPositionAndRotation(p, q);
      ASSERT_TRUE(SameBits(leaf->LocalPosition(), local));
      ASSERT_TRUE(SameBits(leaf->LocalRotation(), localRotation));
      leaf->SetRotation(q);
      ASSERT_TRUE(SameBits(leaf->LocalRotation(), localRotation));
    }
  }
}

}  // namespace
