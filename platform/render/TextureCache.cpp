/*
 * Serves pictures as GL textures out of a map keyed by the path string, filling it on demand. On a
 * miss, Get checks the header, decodes the file to RGBA, turns it upside down for GL, uploads it
 * and stores the entry; hits and misses then share the same last two lines, which return either
 * the stored error or a TextureInfo. Two spellings of one path count as two entries.
 */
#include "platform/render/TextureCache.h"

#include <stb/stb_image.h>

#include "platform/ui/Sprite.h"

#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace platform::render {

TextureCache::TextureCache() {
  const uint8_t white[4] = {255, 255, 255, 255};
  m_white = MakeTexture(1, 1, white);
}

Result<TextureInfo> TextureCache::Get(const std::filesystem::path& file) {
  const std::string key = file.string();
  auto it = m_entries.find(key);
  if (it == m_entries.end()) {
    Entry entry;
    int width = 0, height = 0, channels = 0;
    // Only a PNG whose header is sane reaches the decoder (the same gate as the sprite reader).
    std::ifstream in(file, std::ios::binary);
    char head[64] = {};
    in.read(head, sizeof head);
    // gcount limits the view to the bytes really read; a file that does not open gives an empty
    // view.
    const auto png = ui::Sprite::ReadPngSize(std::string_view(head, static_cast<size_t>(in.gcount())));
    stbi_uc* pixels = png ? stbi_load(key.c_str(), &width, &height, &channels, 4) : nullptr;
    if (!png) {
      entry.error = "cannot read picture '" + key + "' (" + png.Message() + ")";
    } else if (!pixels) {
      entry.error = "cannot read picture '" + key + "' (" + stbi_failure_reason() + ")";
    } else {
      // GL's first row is the bottom one.
      const size_t row = static_cast<size_t>(width) * 4;
      std::vector<uint8_t> flipped(row * static_cast<size_t>(height));
      for (int y = 0; y < height; ++y) {
        // With a height of 3, decoded row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
        std::memcpy(flipped.data() + row * static_cast<size_t>(height - 1 - y), pixels + row * static_cast<size_t>(y), row);
      }
      stbi_image_free(pixels);
      entry.texture = MakeTexture(width, height, flipped.data());
      entry.width = width;
      entry.height = height;
      entry.opaque = true;
      // Alpha is every fourth byte from index 3; the first one below 255 ends the scan.
      for (size_t i = 3; i < flipped.size() && entry.opaque; i += 4) entry.opaque = flipped[i] == 255;
    }
    it = m_entries.emplace(key, std::move(entry)).first;
  }
  if (!it->second.error.empty()) return MakeError(it->second.error);
  return TextureInfo{it->second.texture.Id(), it->second.width, it->second.height, it->second.opaque};
}

}  // namespace platform::render
