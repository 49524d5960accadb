/*
 * The pointer handlers only gather state between frames; Update turns it into one ScrollView write
 * and clears the movement.
 */
#include "character/CameraDragArea.h"

#include <algorithm>

#include "character/CharacterInputManager.h"
#include "platform/core/World.h"

namespace game {

void CameraDragArea::OnPointerDown(const platform::ui::PointerEventData& /*e*/) { m_held = true; }

void CameraDragArea::OnDrag(const platform::ui::PointerEventData& e) { m_moved += e.delta; }

void CameraDragArea::OnPointerUp(const platform::ui::PointerEventData& /*e*/) { m_held = false; }

void CameraDragArea::Update() {
  if (!m_InputManager) m_InputManager = GetWorld().FindObjectOfType<CharacterInputManager>();
  CharacterInputManager* manager = m_InputManager.Get();
  if (!manager) return;
  if (m_held || m_wasHeld) {
    // Dividing by the frame time makes the drag a speed: 10 pixels in a 1/60 s frame at 1/600
    // gives 10 * 60 / 600 = 1. The floor prevents a division by zero.
    const float dt = std::max(GetWorld().GetTime().DeltaTime(), 1e-4f);
    // Dragging right turns the view right; dragging up raises the camera unless inverted.
    platform::Vec2 input = m_held ? m_moved * (m_Sensitivity / dt) : platform::Vec2(0.0f);
    if (InvertY) input.y = -input.y;
    manager->SetScrollView(input);
  }
  m_wasHeld = m_held;
  m_moved = platform::Vec2(0.0f);
}

}  // namespace game
