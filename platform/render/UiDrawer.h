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
  /// Images drawn without blending: a fully opaque picture (or none) at full alpha.
  int opaqueImages = 0;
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
  /// Where a text cursor could stand in a drawn text, on screen: before its first line and
  /// after its last, both as the bottom point of a bar `up` long (for an empty text, both at
  /// the alignment's start).
  struct CursorSpots {
    Vec2 start;
    Vec2 end;
    Vec2 up;
  };
  std::optional<CursorSpots> DrawText(World& world, const ui::Text& text, float alpha, FlatBatch& batch);
  /// The focused input field's blinking cursor in `text`'s colour, a bar from `bottom` up.
  void DrawCaret(World& world, const ui::Text& text, float alpha, const Vec2& bottom, const Vec2& up, FlatBatch& batch);
  std::filesystem::path FontFor(World& world, const std::string& name);
  /// The texture of a picture resource by name; id 0 (logged once) when it cannot be read.
  TextureInfo TextureFor(World& world, const std::string& name);

  DrawContext* m_context;
  UiStats m_stats;
};

}  // namespace platform::render
