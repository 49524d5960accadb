/*
 * Gives a graphic its rectangle on creation and tests hits against it; without a RectTransform, a
 * raycast misses and leaves worldHit unwritten.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

void Graphic::Awake() { RectTransform::Of(GetGameObject()); }

RectTransform* Graphic::GetRectTransform() const {
  return GetGameObject().GetComponent<RectTransform>();
}

bool Graphic::Raycast(const Vec2& screenPoint, Vec3* worldHit) const {
  const RectTransform* rect = GetRectTransform();
  return rect && rect->HitTest(screenPoint, worldHit);
}

}  // namespace platform::ui
