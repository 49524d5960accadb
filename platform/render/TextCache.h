#pragma once
// TextCache: drawn texts as GL textures, kept while they are in use. A label that shows the
// same text every frame is drawn once; entries not asked for during `kKeepFrames` frames are
// dropped, so a changing readout does not pile up textures.

#include <string>
#include <unordered_map>

#include "platform/core/Result.h"
#include "platform/render/GlResources.h"
#include "platform/render/TextRasterizer.h"
#include "platform/render/TextureCache.h"

namespace platform::render {

class TextCache {
 public:
  static constexpr int kKeepFrames = 120;

  explicit TextCache(TextRasterizer& rasterizer) : m_rasterizer(&rasterizer) {}

  /// The texture of the drawn text (0 x 0 with id 0 for blank text).
  Result<TextureInfo> Get(const TextRequest& request);
  /// Called once per frame after drawing: forgets what has not been used for a while.
  void EndFrame();
  size_t Size() const { return m_entries.size(); }

 private:
  struct Entry {
    GlTexture texture;
    int width = 0;
    int height = 0;
    long lastUsed = 0;
  };
  TextRasterizer* m_rasterizer;
  std::unordered_map<std::string, Entry> m_entries;
  long m_frame = 0;
};

}  // namespace platform::render
