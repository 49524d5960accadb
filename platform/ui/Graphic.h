#pragma once
// Graphic: something a canvas draws (Image, Text). Graphics are what the pointer hits: an
// enabled graphic on an active object with raycastTarget on takes hits on its rectangle,
// whatever its colour's alpha, so a fully transparent image still catches taps.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform::ui {

class RectTransform;

class Graphic : public Component {
 public:
  const Color& GetColor() const { return m_color; }
  void SetColor(const Color& color) { m_color = color; }
  /// Whether the pointer hit test sees this graphic.
  bool RaycastTarget() const { return m_raycastTarget; }
  void SetRaycastTarget(bool on) { m_raycastTarget = on; }

  /// The element's rectangle (added with the graphic's creation hook).
  RectTransform* GetRectTransform() const;

  /// Whether the screen point hits this graphic's shape; ignores the switches above.
  virtual bool Raycast(const Vec2& screenPoint, Vec3* worldHit) const;

 protected:
  Graphic() = default;
  explicit Graphic(Color color) : m_color(color) {}
  void Awake() override;

 private:
  Color m_color{};
  bool m_raycastTarget = true;
};

}  // namespace platform::ui
