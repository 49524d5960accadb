#pragma once
// TextRasterizer: UTF-8 text to pixels through SDL_ttf. White glyphs with coverage in alpha
// (the draw tints them), rows bottom-up like every texture of the renderer. Fonts are opened
// once per file and pixel size.
//
// Wrapping is the rasterizer's own, for Japanese: a paragraph written with spaces between its
// words breaks only at those spaces and after 。、！？; one without spaces breaks between any
// two Japanese characters, except before closing marks and small kana (、。」ゃっー ...) and
// after opening ones (「（). A word longer than the width is broken where it must. The lines
// are then balanced: the paragraph takes as many lines as the width needs, as evenly filled
// as they can be, so no word is left alone on a last line.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"

typedef struct _TTF_Font TTF_Font;

namespace platform::render {

enum class TextAlign { Left, Center, Right };

struct TextRequest {
  std::filesystem::path font;
  /// Pixel height of the font (its em size).
  int pixelSize = 16;
  std::string text;
  /// Wrap lines longer than this many pixels; 0 breaks only at '\n'.
  int wrapWidth = 0;
  TextAlign align = TextAlign::Left;
};

struct TextImage {
  int width = 0;
  int height = 0;
  /// RGBA8, rows bottom-up.
  std::vector<uint8_t> pixels;
};

class TextRasterizer {
 public:
  TextRasterizer();
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  /// The first of `candidates` that opens and draws Japanese kana, or an error listing them.
  Result<std::filesystem::path> PickJapaneseFont(const std::vector<std::filesystem::path>& candidates);

  /// An empty image (0 x 0) for empty or blank text.
  Result<TextImage> Render(const TextRequest& request);
  /// Distance between two baselines in pixels.
  Result<int> LineHeight(const std::filesystem::path& font, int pixelSize);
  /// The lines the request's text is drawn in (its wrapping, see above).
  Result<std::vector<std::string>> Lines(const TextRequest& request);

 private:
  struct FontCloser {
    void operator()(TTF_Font* font) const;
  };
  Result<TTF_Font*> Font(const std::filesystem::path& file, int pixelSize);

  bool m_initialized = false;
  std::map<std::pair<std::string, int>, std::unique_ptr<TTF_Font, FontCloser>> m_fonts;
};

}  // namespace platform::render
