/*
 * Pointer events write the shared input axes through Push and Release, and LateUpdate places the
 * knob from those axes rather than from the pointer.
 */
#include "arena/ArenaStick.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace game {

void ArenaStick::Push(const platform::Vec2& screenPoint) {
  const auto* rect = GetGameObject().GetComponent<platform::ui::RectTransform>();
  const platform::Vec3 centre = rect ? rect->WorldCenter() : GetTransform().Position();
  // With radius 100, a point 50 pixels right of the centre gives 0.5; one 200 pixels right gives
  // 2, capped to 1 below.
  platform::Vec2 offset = (screenPoint - platform::Vec2(centre.x, centre.y)) / (radius > 1.0f ? radius : 1.0f);
  const float length = glm::length(offset);
  if (length > 1.0f) offset /= length;
  auto& input = GetWorld().Service<platform::Input>();
  input.SetAxis("Horizontal", offset.x);
  input.SetAxis("Vertical", offset.y);
}

void ArenaStick::LateUpdate() {
  platform::GameObject* thumb = knob.Get();
  const auto* input = GetWorld().FindService<platform::Input>();
  if (!thumb || !input) return;
  platform::Vec2 offset(input->GetAxis("Horizontal"), input->GetAxis("Vertical"));
  const float length = glm::length(offset);
  // Two keys held together can give (1, 1), length 1.41; scaling back keeps the knob on the rim.
  if (length > 1.0f) offset /= length;
  KnobRect(*thumb).SetAnchoredPosition(offset * radius);
}

platform::ui::RectTransform& ArenaStick::KnobRect(platform::GameObject& thumb) {
  platform::ui::RectTransform* rect = m_knobRect.Get();
  // Looked up again when knob names another object or the cached rectangle is going away.
  if (!rect || &rect->GetGameObject() != &thumb || rect->IsDestroyRequested()) {
    rect = &platform::ui::RectTransform::Of(thumb);
    m_knobRect = rect;
  }
  return *rect;
}

void ArenaStick::Release() {
  // OnDisable also ends up here, possibly with no Input service present; then there are no axes to
  // reset.
  if (!GetWorld().FindService<platform::Input>()) return;
  auto& input = GetWorld().Service<platform::Input>();
  input.SetAxis("Horizontal", 0.0f);
  input.SetAxis("Vertical", 0.0f);
}

}  // namespace game
