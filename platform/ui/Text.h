#pragma once
// Text: a UTF-8 label drawn in the rectangle with a font (Japanese glyphs included).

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

 private:
  std::string m_text;
  std::string m_font;
  int m_fontSize = 14;
  TextAnchor m_alignment = TextAnchor::UpperLeft;
};

}  // namespace platform::ui
