/*
 * Creates immutable shared sprites, either from a PNG on disk or from a given size with an empty
 * path. For a file, only the first bytes are read: ReadFile hands them to ReadPngSize, which
 * checks signature, header chunk, side lengths and pixel format in that order, and the first
 * failure becomes the error text. No pixels are decoded here, though the stb_image implementation
 * is compiled into this translation unit.
 */
#include "platform/ui/Sprite.h"

// The one stb_image implementation of the program: the renderer decodes pixels through these
// same functions and must not define STB_IMAGE_IMPLEMENTATION again.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace platform::ui {

namespace {

// PNG stores integers most significant byte first, so bytes 00 00 01 00 give 256 whatever the
// machine's byte order.
uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Bit depths a PNG colour type allows.
bool DepthFits(unsigned colourType, unsigned depth) {
  switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;  // grey
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;                  // palette
    case 2: case 4: case 6: return depth == 8 || depth == 16;                             // rgb, grey+alpha, rgba
    default: return false;
  }
}

}  // namespace

Result<std::pair<int, int>> Sprite::ReadPngSize(std::string_view head) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 29 bytes, so the last field read below, bytes[28], is the last one this length covers.
  constexpr size_t kHeaderEnd = 8 + 8 + 13;  // signature, chunk length and type, header fields
  const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
  if (head.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes)) {
    return MakeError("not a PNG file (sprites are PNG)");
  }
  // The size test comes first because the reads after it rely on it. 13 is the length of the
  // header's data: two 4-byte sides and five single-byte fields.
  if (head.size() < kHeaderEnd || BigEndian32(bytes + 8) != 13 || head.substr(12, 4) != "IHDR") {
    return MakeError("a PNG file without its header chunk");
  }
  const uint32_t width = BigEndian32(bytes + 16);
  const uint32_t height = BigEndian32(bytes + 20);
  const unsigned depth = bytes[24], colourType = bytes[25], compression = bytes[26], filter = bytes[27],
                 interlace = bytes[28];
  // Compared while still unsigned, so a value such as 0xFFFFFFFF is refused here and the casts to
  // int below cannot turn negative.
  if (width == 0 || height == 0 || width > kMaxSidePixels || height > kMaxSidePixels) {
    return MakeError("a PNG of " + std::to_string(width) + " x " + std::to_string(height) + " pixels (each side 1.." +
                     std::to_string(kMaxSidePixels) + ")");
  }
  if (!DepthFits(colourType, depth) || compression != 0 || filter != 0 || interlace > 1) {
    return MakeError("a PNG header with an unknown pixel format");
  }
  return std::pair<int, int>(static_cast<int>(width), static_cast<int>(height));
}

Result<std::shared_ptr<const Sprite>> Sprite::ReadFile(std::string name, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return MakeError("sprite '" + name + "': no file " + file.string());
  char head[64] = {};
  in.read(head, sizeof head);
  // A file shorter than the buffer is no error by itself: gcount passes on only the bytes really
  // read, and ReadPngSize judges whether they suffice.
  auto size = ReadPngSize(std::string_view(head, static_cast<size_t>(in.gcount())));
  if (!size) return MakeError("sprite '" + name + "': " + file.string() + " is not a readable picture (" + size.Message() + ")");
  return std::shared_ptr<const Sprite>(std::make_shared<Sprite>(std::move(name), file, size->first, size->second));
}

std::shared_ptr<const Sprite> Sprite::Make(std::string name, int widthPixels, int heightPixels) {
  return std::make_shared<Sprite>(std::move(name), std::filesystem::path(), widthPixels, heightPixels);
}

}  // namespace platform::ui
