#pragma once
// Text: a UTF-8 label drawn in the rectangle with a font (Japanese glyphs included), wrapped
// to the rectangle's width. An outline colour with some alpha rings every glyph, so a label
// reads over a busy or light background.

#include <string>

#include "platform/ui/Graphic.h"

namespace platform::ui {

/// Where the text sits in its rectangle.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text final : public Graphic {
 public:
  Text() : Graphic(Color{0.196f, 0.196f, 0.196f, 1.0f}) {}
  explicit Text(std::string text) : Text() { m_text = std::move(text); }

  /// UTF-8.
  const std::string& GetText() const { return m_text; }
  void SetText(std::string text) { m_text = std::move(text); }
  /// Pixel height of a line in canvas units.
  int FontSize() const { return m_fontSize; }
  void SetFontSize(int size) { m_fontSize = size < 1 ? 1 : size; }
  TextAnchor Alignment() const { return m_alignment; }
  void SetAlignment(TextAnchor alignment) { m_alignment = alignment; }
  /// Font resource name; empty for the game's default (CJK) font.
  const std::string& Font() const { return m_font; }
  void SetFont(std::string name) { m_font = std::move(name); }
  /// Colour of the ring drawn round the glyphs; alpha 0 (the default) draws none.
  const Color& OutlineColor() const { return m_outlineColor; }
  void SetOutlineColor(const Color& color) { m_outlineColor = color; }
  /// Thickness of the ring in canvas units, 0..16.
  float OutlineWidth() const { return m_outlineWidth; }
  void SetOutlineWidth(float width) { m_outlineWidth = width < 0.0f ? 0.0f : (width > 16.0f ? 16.0f : width); }

 private:
  std::string m_text;
  std::string m_font;
  int m_fontSize = 14;
  TextAnchor m_alignment = TextAnchor::UpperLeft;
  Color m_outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
  float m_outlineWidth = 2.0f;
};

}  // namespace platform::ui
