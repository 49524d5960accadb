#include "character/BlobShadow.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace game {

using platform::Vec3;
namespace math = platform::math;

namespace {

/// Radii of the stacked discs as fractions of the shadow's radius, outermost first: each lays
/// an equal share of the opacity, so the patch darkens toward its middle.
constexpr float kDiscRadii[] = {1.0f, 0.8f, 0.6f, 0.4f};
constexpr int kDiscCount = static_cast<int>(std::size(kDiscRadii));
/// Where the ray starts above the object's origin (its feet), so a shadow is found on a step
/// the feet sink into by a little.
constexpr float kRayStart = 0.5f;
/// Lift off the ground, so the discs never fight the ground's surface for the same depth.
constexpr float kLift = 0.02f;

}  // namespace

void BlobShadow::Awake() {
  platform::GameObject& root = GetWorld().CreateObject("Shadow", &GetTransform());
  root.SetLayer(GetGameObject().Layer());
  for (int i = 0; i < kDiscCount; ++i) {
    platform::GameObject& disc = GetWorld().CreateObject("Disc", &root.GetTransform());
    disc.SetLayer(GetGameObject().Layer());
    auto& renderer = disc.AddComponent<platform::MeshRenderer>(platform::PrimitiveType::Cylinder);
    renderer.GetMaterial().transparent = true;
    m_discs.emplace_back(&renderer);
  }
  Hide();
}

void BlobShadow::Hide() {
  for (const auto& disc : m_discs) {
    if (platform::MeshRenderer* renderer = disc.Get()) renderer->SetEnabled(false);
  }
}

void BlobShadow::LateUpdate() {
  // Only what is drawn needs its shadow: nothing else reads it.
  if (!GetWorld().Drawn()) return;
  const Vec3 feet = GetTransform().Position();
  auto* physics = GetWorld().FindService<platform::PhysicsWorld>();
  const auto hit = physics ? physics->Raycast(feet + Vec3(0, kRayStart, 0), Vec3(0, -1, 0), m_MaxHeight + kRayStart,
                                             m_GroundMask, platform::QueryTriggerInteraction::Ignore)
                           : std::nullopt;
  if (!hit) {
    m_groundDistance = -1.0f;
    Hide();
    return;
  }
  m_groundDistance = std::max(0.0f, hit->distance - kRayStart);
  const float fade = 1.0f - std::clamp(m_groundDistance / std::max(m_MaxHeight, 1e-3f), 0.0f, 1.0f);
  // Higher up the patch is smaller and fainter, as a shadow under a sky is.
  const float radius = m_Radius * (0.5f + 0.5f * fade);
  const platform::Quat lie = math::FromToRotation(math::Up(), hit->normal);
  for (size_t i = 0; i < m_discs.size(); ++i) {
    platform::MeshRenderer* renderer = m_discs[i].Get();
    if (!renderer) continue;
    renderer->SetEnabled(fade > 0.0f);
    renderer->GetMaterial().color = platform::Color{0.0f, 0.0f, 0.0f, m_Opacity * fade / kDiscCount};
    platform::Transform& t = renderer->GetTransform();
    // Each disc a hair above the last, so they stack in a fixed order.
    t.SetPositionAndRotation(hit->point + hit->normal * (kLift + 0.002f * static_cast<float>(i)), lie);
    const float r = radius * kDiscRadii[i];
    t.SetLocalScale({2.0f * r, 0.001f, 2.0f * r});
  }
}

}  // namespace game
