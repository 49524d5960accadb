#pragma once
// Light: lights the scene's meshes (diffuse only, added to a fixed ambient term). A
// directional light shines along its Transform's forward (+z) from infinitely far away; a
// point light shines from its position and fades to nothing at `range` scene units.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

enum class LightType { Directional, Point };

class Light final : public Component {
 public:
  LightType Type() const { return m_type; }
  void SetType(LightType type) { m_type = type; }
  const Color& GetColor() const { return m_color; }
  void SetColor(const Color& color) { m_color = color; }
  /// Factor on the colour; 0 switches the light off.
  float Intensity() const { return m_intensity; }
  void SetIntensity(float intensity) { m_intensity = intensity < 0.0f ? 0.0f : intensity; }
  /// Point lights: scene units at which the light has faded out.
  float Range() const { return m_range; }
  void SetRange(float range) { m_range = range < 0.0f ? 0.0f : range; }

 private:
  LightType m_type = LightType::Directional;
  Color m_color{};
  float m_intensity = 1.0f;
  float m_range = 10.0f;
};

}  // namespace platform
