/*
 * Turns a text request into a GL texture, drawing it only when no entry with the same font, size,
 * wrap width, alignment and text is held. The frame counter stamps each use, so EndFrame can drop
 * stale entries.
 */
#include "platform/render/TextCache.h"

namespace platform::render {

Result<TextureInfo> TextCache::Get(const TextRequest& request) {
  std::string key = request.font.string();
  key += '\x1f' + std::to_string(request.pixelSize) + '\x1f' + std::to_string(request.wrapWidth) + '\x1f' +
         std::to_string(static_cast<int>(request.align)) + '\x1f' + request.text;
  auto it = m_entries.find(key);
  if (it == m_entries.end()) {
    auto image = m_rasterizer->Render(request);
    // A failure is not stored, so the next request for the same text tries again.
    if (!image) return image.GetError();
    Entry entry;
    entry.width = image->width;
    entry.height = image->height;
    if (image->width > 0 && image->height > 0) {
      entry.texture = MakeTexture(image->width, image->height, image->pixels.data());
    }
    it = m_entries.emplace(std::move(key), std::move(entry)).first;
  }
  it->second.lastUsed = m_frame;
  return TextureInfo{it->second.texture.Id(), it->second.width, it->second.height};
}

void TextCache::EndFrame() {
  ++m_frame;
  std::erase_if(m_entries, [&](const auto& entry) { return m_frame - entry.second.lastUsed > kKeepFrames; });
}

}  // namespace platform::render
