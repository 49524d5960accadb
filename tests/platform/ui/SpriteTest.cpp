// The sprite reader: PNG files only, their header checked before any decoder sees them.

#include "platform/ui/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using platform::ui::Sprite;

/// A PNG signature and header chunk (CRC left zero: the reader does not decode).
std::string PngHead(uint32_t width, uint32_t height, unsigned depth = 8, unsigned colourType = 6) {
  std::string bytes("\x89PNG\r\n\x1a\n", 8);
  // Writes the number most significant byte first, as PNG requires: a width of 32 becomes 00 00 00
  // 20.
  auto put32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xff);
  };
  // The chunk length counts only the data after the type: 4 + 4 bytes of size, then depth, colour
  // type and three more bytes make 13.
  put32(13);
  bytes += "IHDR";
  put32(width);
  put32(height);
  bytes += static_cast<char>(depth);
  bytes += static_cast<char>(colourType);
  bytes += std::string(3, '\0');  // compression, filter, interlace
  put32(0);
  return bytes;
}

struct SpriteCase {
  const char* name;
  std::string bytes;
  // Otherwise a fragment that the error message must contain.
  const char* problem;  // empty: accepted
};

const SpriteCase kCases[] = {
    {"JpegHeader", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20),
     "not a PNG file"},
    {"PnmWithAnElevenDigitWidth", "P6\n99999999999 1\n25", "not a PNG file"},
    {"Empty", "", "not a PNG file"},
    {"SignatureOnly", std::string("\x89PNG\r\n\x1a\n", 8), "without its header chunk"},
    {"ZeroWidth", PngHead(0, 4), "a PNG of 0 x 4 pixels"},
    {"HugeHeight", PngHead(4, 2000000000), "a PNG of 4 x 2000000000 pixels"},
    {"UnknownDepth", PngHead(4, 4, 7), "unknown pixel format"},
    {"SmallRgba", PngHead(32, 16), ""},
};

class SpriteReader : public ::testing::TestWithParam<SpriteCase> {};

TEST_P(SpriteReader, AcceptsOnlyASanePng) {
  // The process id keeps test processes running side by side from overwriting each other's file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("hakoniwa-sprite-" + std::to_string(::getpid()) + ".png");
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // reader opens the file.
  std::ofstream(file, std::ios::binary) << GetParam().bytes;
  auto sprite = Sprite::ReadFile("Sprites/case", file);
  // Removed before the checks, because a failing ASSERT leaves the test at once.
  std::filesystem::remove(file);
  const std::string problem = GetParam().problem;
  if (problem.empty()) {
    ASSERT_TRUE(sprite.Ok()) << sprite.Message();
    // The size is fixed here, so a further accepted case must also be 32 x 16.
    EXPECT_EQ((*sprite)->Width(), 32);
    EXPECT_EQ((*sprite)->Height(), 16);
  } else {
    ASSERT_FALSE(sprite.Ok());
    EXPECT_NE(sprite.Message().find(problem), std::string::npos) << sprite.Message();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SpriteReader, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
