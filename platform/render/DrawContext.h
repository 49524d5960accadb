#pragma once
// What the renderer's drawers share: the flat (unlit, vertex-coloured) programs, textured and
// plain, a stream buffer with a batcher on top, the picture and text caches, the default font and a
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

struct DrawContext;

/// Collects flat triangles of one texture and blending and draws them when either changes or
/// at Flush, so a canvas of many plain images costs few draws while the draw order stays as
/// given. Triangles drawn without blending overwrite what lies under them (for fully opaque
/// pictures, whose blend would give the same pixels at a higher cost). Triangles without a
/// picture (texture 0 or white) are drawn by the plain program, which samples nothing.
/// Expects blending on, with the usual alpha function, when it starts, and leaves it on; the
/// flat program it draws with last stays in use.
class FlatBatch {
 public:
  /// Triangles in the space that `transform` takes to clip space.
  FlatBatch(DrawContext& context, const Mat4& transform);
  ~FlatBatch();
  FlatBatch(const FlatBatch&) = delete;
  FlatBatch& operator=(const FlatBatch&) = delete;

  void Begin(unsigned texture, bool blended = true) {
    if (texture == 0) texture = m_white;
    if (texture != m_texture || blended != m_blended) Flush();
    m_texture = texture;
    m_blended = blended;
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
  DrawContext* m_context;
  Mat4 m_transform;
  unsigned m_white;
  const GlProgram* m_program = nullptr;  // in use, given the transform
  unsigned m_texture = 0;
  bool m_blended = true;
  bool m_blendOn = true;  // what GL has now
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
  DrawContext(GlProgram flatProgram, GlProgram flatPlainProgram)
      : flat(std::move(flatProgram)), flatPlain(std::move(flatPlainProgram)), texts(rasterizer) {}

  /// Log `message` as an error the first time it comes up.
  void ReportOnce(Log& log, const std::string& message) {
    if (reported.insert(message).second) log.Error(message);
  }

  /// Texture times vertex colour.
  GlProgram flat;
  /// Vertex colour alone, for what has no picture.
  GlProgram flatPlain;
  FlatStream stream;
  TextureCache textures;
  TextRasterizer rasterizer;
  TextCache texts;
  /// The game's default font (Japanese); empty when none was found.
  std::filesystem::path defaultFont;
  std::set<std::string> reported;
};

}  // namespace platform::render
