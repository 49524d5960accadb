#include "platform/render/TextRasterizer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>

namespace platform::render {

TextRasterizer::TextRasterizer() { m_initialized = TTF_Init() == 0; }

TextRasterizer::~TextRasterizer() {
  m_fonts.clear();
  if (m_initialized) TTF_Quit();
}

void TextRasterizer::FontCloser::operator()(TTF_Font* font) const { TTF_CloseFont(font); }

Result<TTF_Font*> TextRasterizer::Font(const std::filesystem::path& file, int pixelSize) {
  if (!m_initialized) return MakeError(std::string("SDL_ttf did not start: ") + TTF_GetError());
  const auto key = std::make_pair(file.string(), pixelSize);
  auto it = m_fonts.find(key);
  if (it == m_fonts.end()) {
    TTF_Font* font = TTF_OpenFont(key.first.c_str(), pixelSize);
    if (!font) return MakeError("cannot open font '" + key.first + "': " + TTF_GetError());
    it = m_fonts.emplace(key, std::unique_ptr<TTF_Font, FontCloser>(font)).first;
  }
  return it->second.get();
}

Result<std::filesystem::path> TextRasterizer::PickJapaneseFont(const std::vector<std::filesystem::path>& candidates) {
  std::string tried;
  for (const auto& candidate : candidates) {
    auto font = Font(candidate, 16);
    // 'あ' and '字': a font without them would draw the game's texts as boxes.
    if (font && TTF_GlyphIsProvided32(*font, 0x3042) && TTF_GlyphIsProvided32(*font, 0x5B57)) return candidate;
    tried += (tried.empty() ? "" : ", ") + candidate.string();
  }
  return MakeError("no Japanese font found (tried: " + (tried.empty() ? std::string("none") : tried) +
                   "); install fonts-ipafont-gothic or name a font file in the settings");
}

Result<int> TextRasterizer::LineHeight(const std::filesystem::path& file, int pixelSize) {
  auto font = Font(file, pixelSize);
  if (!font) return font.GetError();
  return TTF_FontLineSkip(*font);
}

Result<TextImage> TextRasterizer::Render(const TextRequest& request) {
  if (request.text.find_first_not_of(" \t\r\n") == std::string::npos) return TextImage{};
  auto font = Font(request.font, request.pixelSize);
  if (!font) return font.GetError();
  TTF_SetFontWrappedAlign(*font, request.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                 : request.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_LEFT);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(*font, request.text.c_str(), white,
                                                      static_cast<Uint32>(std::max(0, request.wrapWidth)));
  if (!drawn) return MakeError(std::string("cannot draw text: ") + TTF_GetError());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(drawn);
  if (!rgba) return MakeError(std::string("cannot convert text pixels: ") + SDL_GetError());

  TextImage image;
  image.width = rgba->w;
  image.height = rgba->h;
  const size_t row = static_cast<size_t>(image.width) * 4;
  image.pixels.resize(row * static_cast<size_t>(image.height));
  SDL_LockSurface(rgba);
  const auto* source = static_cast<const uint8_t*>(rgba->pixels);
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(image.pixels.data() + row * static_cast<size_t>(image.height - 1 - y),
                source + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y), row);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace platform::render
