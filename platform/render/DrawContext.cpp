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

}  // namespace platform::render
