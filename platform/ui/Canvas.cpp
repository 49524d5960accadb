/*
 * Fits a canvas of fixed reference size into the screen, scaled evenly and centred. Enabling it
 * registers it with UiService and applies the current screen; nested canvases skip that step and
 * follow their parents' transforms.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/UiService.h"

namespace platform::ui {

void Canvas::SetReferenceSize(const Vec2& size) {
  // At least 1 on each axis, since ScaleFactor() divides by both.
  m_referenceSize = glm::max(size, Vec2(1.0f));
  if (IsActiveAndEnabled()) ApplyScreen();
}

bool Canvas::IsRootCanvas() const {
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    if (t->GetGameObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

float Canvas::ScaleFactor(const Vec2& screenSize) const {
  // The smaller ratio makes the whole canvas fit: 1080x1920 units on a 1920x1080 screen give
  // min(1.78, 0.5625) = 0.5625.
  return std::min(screenSize.x / m_referenceSize.x, screenSize.y / m_referenceSize.y);
}

float Canvas::ScaleFactor() const { return ScaleFactor(GetWorld().Service<UiService>().ScreenSize()); }

Rect Canvas::ScreenRect() const {
  const Vec2 screen = GetWorld().Service<UiService>().ScreenSize();
  const Vec2 size = m_referenceSize * ScaleFactor(screen);
  // The unused space is split evenly: in that example the canvas is 607.5 pixels wide and starts
  // at x = 656.25.
  const Vec2 min = (screen - size) * 0.5f;
  return {min, min + size};
}

void Canvas::ApplyScreen() {
  if (!IsRootCanvas()) return;
  const Vec2 screen = GetWorld().Service<UiService>().ScreenSize();
  const float scale = ScaleFactor(screen);
  Transform& t = GetTransform();
  // Centred on the screen; the parent's scale (if the canvas hangs under a plain object) is
  // divided out so one canvas unit is exactly `scale` pixels.
  Vec3 parentScale(1.0f);
  if (const Transform* parent = t.Parent()) parentScale = parent->LossyScale();
  t.SetPositionAndRotation(Vec3(screen * 0.5f, 0.0f), math::Identity());
  t.SetLocalScale(Vec3(scale / parentScale.x, scale / parentScale.y, 1.0f / parentScale.z));
}

void Canvas::Awake() {
  RectTransform& rect = RectTransform::Of(GetGameObject());
  rect.SetAnchors(Vec2(0.0f), Vec2(0.0f));
  // The centre pivot matches ApplyScreen(), which places this point at the middle of the screen.
  rect.SetPivot(Vec2(0.5f));
  rect.SetSizeDelta(m_referenceSize);
}

void Canvas::OnEnable() {
  GetWorld().Service<UiService>().Register(*this);
  ApplyScreen();
}

void Canvas::OnDisable() { GetWorld().Service<UiService>().Unregister(*this); }

}  // namespace platform::ui
