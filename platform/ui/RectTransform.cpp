#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {

RectTransform& RectTransform::Of(GameObject& object) {
  if (auto* rect = object.GetComponent<RectTransform>()) return *rect;
  return object.AddComponent<RectTransform>();
}

void RectTransform::SetAnchorMin(const Vec2& v) { SetAnchors(v, m_anchorMax); }
void RectTransform::SetAnchorMax(const Vec2& v) { SetAnchors(m_anchorMin, v); }

void RectTransform::SetAnchors(const Vec2& min, const Vec2& max) {
  const Vec2 anchored = AnchoredPosition();
  m_anchorMin = min;
  m_anchorMax = max;
  SetAnchoredPosition(anchored);
}

void RectTransform::SetPivot(const Vec2& v) {
  const Vec2 anchored = AnchoredPosition();
  m_pivot = v;
  SetAnchoredPosition(anchored);
}

namespace {

/// A screen canvas owns its rectangle: the reference size about a centred pivot, whatever its
/// RectTransform says and whether or not it has one yet, so elements placed while content is
/// still being built (before the canvas woke) measure against the right rectangle.
const Canvas* RootCanvasOn(const GameObject& go) {
  const auto* canvas = go.GetComponent<Canvas>();
  return canvas && canvas->IsRootCanvas() ? canvas : nullptr;
}

Rect CanvasRect(const Canvas& canvas) {
  const Vec2 half = canvas.ReferenceSize() * 0.5f;
  return {-half, half};
}

bool GoingAway(const Component* component) { return component && component->IsDestroyRequested(); }

}  // namespace

const RectTransform::Links& RectTransform::Linked() const {
  const World& world = GetWorld();
  Links& links = m_links;
  // What a component lookup would skip (asked to be destroyed) is looked for again.
  if (links.componentsVersion == world.ComponentsVersion() && links.hierarchyVersion == world.HierarchyVersion() &&
      !GoingAway(links.ownCanvas) && !GoingAway(links.parentCanvas) && !GoingAway(links.parentRect)) {
    return links;
  }
  links = {world.ComponentsVersion(), world.HierarchyVersion()};
  links.ownCanvas = RootCanvasOn(GetGameObject());
  if (const Transform* parent = GetTransform().Parent()) {
    links.parentCanvas = RootCanvasOn(parent->GetGameObject());
    if (!links.parentCanvas) links.parentRect = parent->GetGameObject().GetComponent<RectTransform>();
  }
  return links;
}

Rect RectTransform::ParentRect() const {
  const Links& links = Linked();
  if (links.parentCanvas) return CanvasRect(*links.parentCanvas);
  return links.parentRect ? links.parentRect->GetRect() : Rect{};
}

Vec2 RectTransform::AnchorReference(const Rect& parent) const {
  const Vec2 anchor = m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot;
  return parent.min + parent.Size() * anchor;
}

Vec2 RectTransform::AnchoredPosition() const {
  const Vec3& local = GetTransform().LocalPosition();
  return Vec2(local.x, local.y) - AnchorReference(ParentRect());
}

void RectTransform::SetAnchoredPosition(const Vec2& p) {
  Transform& t = GetTransform();
  const Vec2 xy = AnchorReference(ParentRect()) + p;
  t.SetLocalPosition(Vec3(xy, t.LocalPosition().z));
}

Rect RectTransform::GetRect() const {
  if (const Canvas* canvas = Linked().ownCanvas) return CanvasRect(*canvas);
  const Vec2 size = ParentRect().Size() * (m_anchorMax - m_anchorMin) + m_sizeDelta;
  const Vec2 min = -m_pivot * size;
  return {min, min + size};
}

void RectTransform::SetSize(const Vec2& size) {
  m_sizeDelta = size - ParentRect().Size() * (m_anchorMax - m_anchorMin);
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
  const Rect r = GetRect();
  const Transform& t = GetTransform();
  return {t.TransformPoint(Vec3(r.min.x, r.min.y, 0.0f)), t.TransformPoint(Vec3(r.min.x, r.max.y, 0.0f)),
          t.TransformPoint(Vec3(r.max.x, r.max.y, 0.0f)), t.TransformPoint(Vec3(r.max.x, r.min.y, 0.0f))};
}

Vec3 RectTransform::WorldCenter() const {
  const Vec2 c = GetRect().Center();
  return GetTransform().TransformPoint(Vec3(c, 0.0f));
}

bool RectTransform::HitTest(const Vec2& screenPoint, Vec3* worldHit) const {
  const Rect r = GetRect();
  const Mat4 toWorld = GetTransform().LocalToWorldMatrix();
  const Vec3 origin(toWorld * Vec4(0, 0, 0, 1));
  const Vec3 axisX(toWorld * Vec4(1, 0, 0, 0));
  const Vec3 axisY(toWorld * Vec4(0, 1, 0, 0));
  // Solve origin + u*axisX + v*axisY = (x, y, z) for u, v in the screen plane: the pointer
  // looks straight down z, so only x and y constrain the point.
  // Seen edge-on (or scaled to nothing) the projected axes are parallel: no area to hit.
  const float det = axisX.x * axisY.y - axisX.y * axisY.x;
  if (std::abs(det) <= 1e-5f * glm::length(axisX) * glm::length(axisY) || det == 0.0f) return false;
  const float dx = screenPoint.x - origin.x;
  const float dy = screenPoint.y - origin.y;
  const Vec2 local((dx * axisY.y - dy * axisY.x) / det, (axisX.x * dy - axisX.y * dx) / det);
  if (!r.Contains(local)) return false;
  if (worldHit) *worldHit = origin + axisX * local.x + axisY * local.y;
  return true;
}

}  // namespace platform::ui
