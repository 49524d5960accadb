#pragma once
// TextMesh: a text label placed in the 3D scene (name tags over creatures). The text lies in
// its object's x-y plane and reads correctly from a camera looking along the object's +z;
// the object's scale and rotation apply. Each line is `characterSize` scene units high. An
// outline colour with some alpha rings every glyph, so a label reads on any ground.

#include <string>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class TextMesh final : public Component {
 public:
  /// Which point of the text block sits at the object's position.
  enum class Anchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
  };

  /// UTF-8; '\n' starts a new line.
  const std::string& Text() const { return m_text; }
  void SetText(std::string text) { m_text = std::move(text); }
  const Color& GetColor() const { return m_color; }
  void SetColor(const Color& color) { m_color = color; }
  /// Scene units per line of text.
  float CharacterSize() const { return m_characterSize; }
  void SetCharacterSize(float size) { m_characterSize = size < 0.0f ? 0.0f : size; }
  /// Pixel height the glyphs are drawn at before scaling: sharpness, not size.
  int FontSize() const { return m_fontSize; }
  void SetFontSize(int size) { m_fontSize = size < 4 ? 4 : (size > 256 ? 256 : size); }
  Anchor GetAnchor() const { return m_anchor; }
  void SetAnchor(Anchor anchor) { m_anchor = anchor; }
  /// Colour of the ring drawn round the glyphs; alpha 0 (the default) draws none.
  const Color& OutlineColor() const { return m_outlineColor; }
  void SetOutlineColor(const Color& color) { m_outlineColor = color; }
  /// Thickness of the ring in glyph pixels (of FontSize), 0..16.
  float OutlineWidth() const { return m_outlineWidth; }
  void SetOutlineWidth(float width) { m_outlineWidth = width < 0.0f ? 0.0f : (width > 16.0f ? 16.0f : width); }

 private:
  std::string m_text;
  Color m_color{};
  float m_characterSize = 1.0f;
  int m_fontSize = 48;
  Anchor m_anchor = Anchor::MiddleCenter;
  Color m_outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
  float m_outlineWidth = 2.0f;
};

}  // namespace platform
