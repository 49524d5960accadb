#pragma once
// What the renderer's drawers share: the flat (unlit, vertex-coloured, textured) program, a
// stream buffer with a batcher on top, the picture and text caches, the default font and a
// log that reports each problem once. Internal to the renderer.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/GlResources.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextRasterizer.h"
#include "platform/render/TextureCache.h"

namespace platform::render {

/// Collects flat triangles of one texture and draws them when the texture changes or at Flush,
/// so a canvas of many plain images costs few draws while the draw order stays as given.
class FlatBatch {
 public:
  FlatBatch(FlatStream& stream, unsigned whiteTexture) : m_stream(&stream), m_white(whiteTexture) {}

  void Begin(unsigned texture) {
    if (texture == 0) texture = m_white;
    if (texture != m_texture) Flush();
    m_texture = texture;
  }
  void Triangle(const FlatVertex& a, const FlatVertex& b, const FlatVertex& c) {
    m_vertices.insert(m_vertices.end(), {a, b, c});
  }
  /// Corners bottom-left, bottom-right, top-right, top-left.
  void Quad(const FlatVertex& bl, const FlatVertex& br, const FlatVertex& tr, const FlatVertex& tl) {
    Triangle(bl, br, tr);
    Triangle(bl, tr, tl);
  }
  void Flush();
  size_t DrawCalls() const { return m_drawCalls; }

 private:
  FlatStream* m_stream;
  unsigned m_white;
  unsigned m_texture = 0;
  std::vector<FlatVertex> m_vertices;
  size_t m_drawCalls = 0;
};

/// A text image's quad with corner `origin` and edges `across` and `up` (uv 0..1 over it),
/// in `color`. When `outline` has alpha, eight copies in that colour go first, shifted by one
/// outline width along `dx` and `dy` (the text's own x and y, one width long), which rings
/// every glyph.
void TextQuad(FlatBatch& batch, const Vec3& origin, const Vec3& across, const Vec3& up, const Vec4& color,
              const Vec4& outline, const Vec3& dx, const Vec3& dy);

struct DrawContext {
  explicit DrawContext(GlProgram flatProgram) : flat(std::move(flatProgram)), texts(rasterizer) {}

  /// Log `message` as an error the first time it comes up.
  void ReportOnce(Log& log, const std::string& message) {
    if (reported.insert(message).second) log.Error(message);
  }

  GlProgram flat;
  FlatStream stream;
  TextureCache textures;
  TextRasterizer rasterizer;
  TextCache texts;
  /// The game's default font (Japanese); empty when none was found.
  std::filesystem::path defaultFont;
  std::set<std::string> reported;
};

}  // namespace platform::render
