/*
 * Pointer events are turned into a stored deflection here, and a separate per-frame step delivers
 * it. Press and drag both go through Deflect, which overwrites targetPoint and moves the handle at
 * once; Update reads targetPoint later, so of several drags between two updates the manager sees
 * the last. m_held and m_releaseOwed together decide whether Update writes to the manager.
 */
#include "character/MobileJoystick.h"

#include <algorithm>

#include "character/CharacterInputManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace game {

void MobileJoystick::Awake() { m_Canvas = GetGameObject().GetComponentInParent<platform::ui::Canvas>(); }

void MobileJoystick::Start() {
  const platform::Vec2 centre{0.5f, 0.5f};
  if (platform::ui::RectTransform* background = m_BackgroundRect.Get()) background->SetPivot(centre);
  if (platform::ui::RectTransform* handle = m_HandleStickRect.Get()) {
    handle->SetAnchors(centre, centre);
    handle->SetPivot(centre);
  }
  PlaceHandle({0.0f, 0.0f});
}

void MobileJoystick::Deflect(const platform::Vec2& screen) {
  const platform::ui::RectTransform* background = m_BackgroundRect.Get();
  if (!background) return;
  // Under a screen-space canvas world positions are screen pixels, so the background's
  // position is already its screen point.
  const platform::Vec3 world = background->GetTransform().Position();
  const platform::Vec2 centre{world.x, world.y};
  const platform::Vec2 half = background->Size() * 0.5f;
  const platform::ui::Canvas* canvas = m_Canvas.Get();
  const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  // Size is in canvas units but the pointer is in pixels, hence the scale. With a half size of 100
  // and a scale of 2 the reach is 200 pixels, so a pointer 100 pixels right of centre gives a
  // deflection of 0.5.
  const platform::Vec2 reach = half * scale;
  // A background with no extent would cause a division by zero; the previous deflection is kept
  // instead.
  if (reach.x <= 0.0f || reach.y <= 0.0f) return;
  targetPoint = (screen - centre) / reach;
  if (glm::length(targetPoint) > 1.0f) targetPoint = glm::normalize(targetPoint);
  PlaceHandle(targetPoint * half * m_MoveRange);
}

void MobileJoystick::OnPointerDown(const platform::ui::PointerEventData& e) {
  m_held = true;
  Deflect(e.position);
}

void MobileJoystick::OnPointerUp(const platform::ui::PointerEventData& /*e*/) {
  m_held = false;
  m_releaseOwed = true;
  targetPoint = {0.0f, 0.0f};
  PlaceHandle({0.0f, 0.0f});
}

void MobileJoystick::PlaceHandle(const platform::Vec2& position) {
  if (platform::ui::RectTransform* handle = m_HandleStickRect.Get()) handle->SetAnchoredPosition(position);
}

void MobileJoystick::Update() {
  CharacterInputManager* manager = m_InputManager.Get();
  if (!manager || (!m_held && !m_releaseOwed)) return;
  // Cleared only once a manager is present, so a release that happens without one stays owed.
  m_releaseOwed = false;
  float x = std::clamp(targetPoint.x, -1.0f, 1.0f);
  float y = std::clamp(targetPoint.y, -1.0f, 1.0f);
  if (InvertX) x = -x;
  if (InvertY) y = -y;
  if (IsCameraJoystick) {
    manager->SetScrollView({x, y});
  } else {
    manager->SetMove({x, y, 0.0f});
  }
}

}  // namespace game
