#pragma once
// Image: a sprite (or a plain rectangle when it has none) tinted by its colour, optionally
// filled only in part (gauges, timers).

#include <string>

#include "platform/content/Resource.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace platform::ui {

class Image final : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  /// The picture; unset draws a plain rectangle of the colour.
  const Resource<Sprite>& GetSprite() const { return m_sprite; }
  void SetSprite(Resource<Sprite> sprite) { m_sprite = std::move(sprite); }
  /// Material resource the image is drawn with ("Materials/glass", a .mat file): its colour
  /// tints the image, its texture stands in for a missing sprite. Empty for none.
  const std::string& Material() const { return m_material; }
  void SetMaterial(std::string name) { m_material = std::move(name); }

  Type GetType() const { return m_type; }
  void SetType(Type type) { m_type = type; }
  FillMethod GetFillMethod() const { return m_fillMethod; }
  void SetFillMethod(FillMethod method) { m_fillMethod = method; }
  /// Part drawn of a Filled image, 0..1 (clamped).
  float FillAmount() const { return m_fillAmount; }
  void SetFillAmount(float amount);

  /// Size the rectangle to the sprite's pixel size (nothing without a sprite).
  void SetNativeSize();

 private:
  Resource<Sprite> m_sprite;
  std::string m_material;
  Type m_type = Type::Simple;
  FillMethod m_fillMethod = FillMethod::Horizontal;
  float m_fillAmount = 1.0f;
};

}  // namespace platform::ui
