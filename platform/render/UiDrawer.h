#pragma once
// UiDrawer: the screen-space canvases, in UiService::DrawList order (the last drawn is on
// top), in screen pixels of the UI's screen, and the developer overlay over them.
//
// Images: the sprite's picture (or a plain rectangle) tinted by the colour, with the alpha
// of the groups above; filled images show the horizontal (from the left), vertical (from the
// bottom) or radial (clockwise from the top) part of their fill amount. Texts: drawn at their
// font size times the canvas scale, so they are sharp at any window size, wrapped at the
// rectangle's width and placed by their alignment.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include <optional>
#include <utility>

#include "platform/render/DrawContext.h"

namespace platform {
class World;
}

namespace platform::ui {
class Image;
class Text;
}  // namespace platform::ui

namespace platform::render {

struct UiStats {
  int images = 0;
  int texts = 0;
  size_t drawCalls = 0;
};

class UiDrawer {
 public:
  explicit UiDrawer(DrawContext& context) : m_context(&context) {}

  /// Draw every canvas of `world`; the current viewport shows the UI's whole screen.
  void Draw(World& world);
  /// Lines of text top-left and one line top-right, over a dark backing, at `pixelSize`.
  void DrawOverlay(const Vec2& viewportSize, const std::vector<std::string>& lines, const std::string& corner,
                   int pixelSize, Log& log);
  const UiStats& Stats() const { return m_stats; }

 private:
  void DrawImage(World& world, const ui::Image& image, float alpha, FlatBatch& batch);
  /// Returns where a text cursor after the text would stand: its bottom and top points on
  /// screen (for an empty text, at the alignment's start), or nothing when not drawn.
  std::optional<std::pair<Vec2, Vec2>> DrawText(World& world, const ui::Text& text, float alpha, FlatBatch& batch);
  /// The focused input field's blinking cursor, a bar from `bottom` to `top`.
  void DrawCaret(World& world, const ui::Text& text, float alpha, const std::pair<Vec2, Vec2>& at, FlatBatch& batch);
  std::filesystem::path FontFor(World& world, const std::string& name);
  /// The texture of a picture resource by name; 0 (logged once) when it cannot be read.
  unsigned TextureFor(World& world, const std::string& name);

  DrawContext* m_context;
  UiStats m_stats;
};

}  // namespace platform::render
