/*
 * Draws queued triangles in one call per run of equal state, and builds a text's quads, outline
 * copies first, on top of that queue. Blending and program are switched only when they differ from
 * what the batch last set.
 */
#include "platform/render/DrawContext.h"

#include "platform/render/GlApi.h"

namespace platform::render {

FlatBatch::FlatBatch(DrawContext& context, const Mat4& transform)
    : m_context(&context), m_transform(transform), m_white(context.textures.White().id) {}

// Only the blend state is restored: triangles still queued are not drawn here, so Flush must come
// before the batch ends.
FlatBatch::~FlatBatch() {
  if (!m_blendOn) glEnable(GL_BLEND);
}

void FlatBatch::Flush() {
  if (m_vertices.empty()) return;
  if (m_blended != m_blendOn) {
    m_blended ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    m_blendOn = m_blended;
  }
  const bool plain = m_texture == 0 || m_texture == m_white;
  const GlProgram* program = plain ? &m_context->flatPlain : &m_context->flat;
  // Uniform values stay with their program and the batch's transform is fixed, so they are sent
  // only on a switch.
  if (program != m_program) {
    program->Use();
    program->Set("uTransform", m_transform);
    if (!plain) program->Set("uTexture", 0);
    m_program = program;
  }
  if (!plain) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_texture);
  }
  m_context->stream.Draw(m_vertices.data(), m_vertices.size(), GL_TRIANGLES);
  m_vertices.clear();
  ++m_drawCalls;
}

void TextQuad(FlatBatch& batch, const Vec3& origin, const Vec3& across, const Vec3& up, const Vec4& color,
              const Vec4& outline, const Vec3& dx, const Vec3& dy) {
  auto quad = [&](const Vec3& o, const Vec4& c) {
    batch.Quad({o, {0, 0}, c}, {o + across, {1, 0}, c}, {o + across + up, {1, 1}, c}, {o + up, {0, 1}, c});
  };
  if (outline.a > 0.0f) {
    // About 1 / sqrt(2), so the diagonal copies lie as far out as the straight ones when `dx` and
    // `dy` are perpendicular and equally long.
    constexpr float kDiagonal = 0.7071f;
    const Vec2 ring[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1},
                         {kDiagonal, kDiagonal}, {-kDiagonal, kDiagonal}, {kDiagonal, -kDiagonal}, {-kDiagonal, -kDiagonal}};
    for (const Vec2& r : ring) quad(origin + dx * r.x + dy * r.y, outline);
  }
  quad(origin, color);
}

}  // namespace platform::render
