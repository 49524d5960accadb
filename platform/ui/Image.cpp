/*
 * Clamps the fill amount to 0..1 and sizes the rectangle from the sprite, if one is set.
 */
#include "platform/ui/Image.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

void Image::SetFillAmount(float amount) { m_fillAmount = math::Clamp01(amount); }

void Image::SetNativeSize() {
  if (!m_sprite) return;
  RectTransform::Of(GetGameObject()).SetSize(m_sprite->Size());
}

}  // namespace platform::ui
