#pragma once
// TextureCache: pictures from disk as GL textures, decoded once per file (stb_image) and kept
// for the renderer's lifetime. A file that cannot be read is remembered too, so its message
// is logged once and the draw falls back to the plain white texture.

#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/core/Result.h"
#include "platform/render/GlResources.h"

namespace platform::render {

struct TextureInfo {
  unsigned id = 0;
  int width = 0;
  int height = 0;
  /// Every texel fully opaque: drawn at full alpha it needs no blending.
  bool opaque = false;
};

class TextureCache {
 public:
  TextureCache();

  /// The texture of `file`, or why it could not be read (asked again, the same error).
  Result<TextureInfo> Get(const std::filesystem::path& file);
  /// 1 x 1 white: untextured draws use it so one shader serves both.
  TextureInfo White() const { return {m_white.Id(), 1, 1, true}; }

 private:
  struct Entry {
    GlTexture texture;
    int width = 0;
    int height = 0;
    bool opaque = false;
    std::string error;
  };
  std::unordered_map<std::string, Entry> m_entries;
  GlTexture m_white;
};

}  // namespace platform::render
