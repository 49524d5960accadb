#include "platform/render/DrawContext.h"

#include "platform/render/GlApi.h"

namespace platform::render {

void FlatBatch::Flush() {
  if (m_vertices.empty()) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_texture ? m_texture : m_white);
  m_stream->Draw(m_vertices.data(), m_vertices.size(), GL_TRIANGLES);
  m_vertices.clear();
  ++m_drawCalls;
}

void TextQuad(FlatBatch& batch, const Vec3& origin, const Vec3& across, const Vec3& up, const Vec4& color,
              const Vec4& outline, const Vec3& dx, const Vec3& dy) {
  auto quad = [&](const Vec3& o, const Vec4& c) {
    batch.Quad({o, {0, 0}, c}, {o + across, {1, 0}, c}, {o + across + up, {1, 1}, c}, {o + up, {0, 1}, c});
  };
  if (outline.a > 0.0f) {
    constexpr float kDiagonal = 0.7071f;
    const Vec2 ring[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1},
                         {kDiagonal, kDiagonal}, {-kDiagonal, kDiagonal}, {kDiagonal, -kDiagonal}, {-kDiagonal, -kDiagonal}};
    for (const Vec2& r : ring) quad(origin + dx * r.x + dy * r.y, outline);
  }
  quad(origin, color);
}

}  // namespace platform::render
