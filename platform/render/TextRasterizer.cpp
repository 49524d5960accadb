/*
 * Draws UTF-8 text into RGBA pixels with SDL_ttf, choosing the line breaks itself so that Japanese
 * can wrap without spaces. Render gets its lines from Lines, which splits the text at '\n' and
 * gives each paragraph that needs wrapping to a LineBreaker; that one measures with the same font
 * that later draws. Fonts are opened on first use and kept in m_fonts by file and size, so the
 * handles that Font returns are borrowed. Failures come back as error Results.
 */
#include "platform/render/TextRasterizer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace platform::render {

namespace {

struct CodePoint {
  char32_t value;
  size_t begin;  // byte offsets in the text
  size_t end;
};

// Bad bytes decode as U+FFFD one byte at a time, so any input yields code points.
std::vector<CodePoint> Decode(std::string_view text) {
  std::vector<CodePoint> out;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length, 0 meaning it cannot start a character. For bytes E3 81 82 it
    // is 3: the lead leaves 3, and the next two add six bits each, giving 0x3042.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t value = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length > 0 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      value = (value << 6) | (next & 0x3F);
    }
    if (!valid) {
      out.push_back({0xFFFD, i, i + 1});
      ++i;
      continue;
    }
    out.push_back({value, i, i + length});
    i += length;
  }
  return out;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }
bool IsJapanese(char32_t c) {
  return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}
bool OneOf(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }
// Marks a line may not start with: closing brackets, punctuation, small kana, the long vowel.
bool NoLineStart(char32_t c) {
  return OneOf(c, U"、。，．・：；？！ー）」』】〕〉》”’ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ…‥ゝゞヽヾ々,.!?:;)]}");
}
// Marks a line may not end with: opening brackets.
bool NoLineEnd(char32_t c) { return OneOf(c, U"（「『【〔〈《“‘([{"); }
bool EndsAPhrase(char32_t c) { return OneOf(c, U"。、！？!?,."); }

// Breaks one paragraph (no '\n') into lines no wider than `width` pixels where it can.
class LineBreaker {
 public:
  LineBreaker(TTF_Font* font, std::string_view text) : m_font(font), m_text(text), m_points(Decode(text)) {
    // One space anywhere switches the whole paragraph to breaking at spaces and after phrase
    // marks; only a paragraph without spaces may break between Japanese characters.
    const bool spaced = std::any_of(m_points.begin(), m_points.end(), [](const CodePoint& p) { return IsSpace(p.value); });
    m_canBreak.assign(m_points.size() + 1, false);
    // The end of the text is a legal break, so Greedy can take the whole remainder as a line.
    m_canBreak[m_points.size()] = true;
    for (size_t i = 1; i < m_points.size(); ++i) {
      const char32_t before = m_points[i - 1].value, after = m_points[i].value;
      if (IsSpace(after)) continue;  // a break comes after the spaces
      if (IsSpace(before)) {
        m_canBreak[i] = true;
      } else if (spaced) {
        m_canBreak[i] = EndsAPhrase(before) && !NoLineStart(after);
      } else {
        m_canBreak[i] = (IsJapanese(before) || IsJapanese(after)) && !NoLineStart(after) && !NoLineEnd(before);
      }
    }
  }

  /// As few lines as `width` allows, then as evenly filled as they can be.
  std::vector<std::string> Balanced(int width) {
    std::vector<std::string> lines = Greedy(width);
    if (lines.size() < 2) return lines;
    int low = 1, high = width;
    // Finds the narrowest width that still needs no more lines than the full one; high always
    // satisfies that. Ten characters of 10 pixels, breakable anywhere, at width 80 split 8 and 2;
    // the search settles on 50, which splits them 5 and 5.
    while (low < high) {
      const int mid = low + (high - low) / 2;
      if (Greedy(mid).size() <= lines.size()) {
        high = mid;
      } else {
        low = mid + 1;
      }
    }
    return Greedy(low);
  }

 private:
  // Pixel width of the code points [begin, end) without the spaces at their end.
  int Width(size_t begin, size_t end) {
    while (end > begin && IsSpace(m_points[end - 1].value)) --end;
    if (end == begin) return 0;
    const std::string piece(m_text.substr(m_points[begin].begin, m_points[end - 1].end - m_points[begin].begin));
    int w = 0, h = 0;
    // The piece is measured whole, not summed by character, so kerning between its glyphs counts.
    TTF_SizeUTF8(m_font, piece.c_str(), &w, &h);
    return w;
  }
  std::string Piece(size_t begin, size_t end) const {
    while (end > begin && IsSpace(m_points[end - 1].value)) --end;
    if (end == begin) return {};
    // Cuts the original bytes at code point bounds, so a multi-byte character stays in one piece.
    return std::string(m_text.substr(m_points[begin].begin, m_points[end - 1].end - m_points[begin].begin));
  }
  std::vector<std::string> Greedy(int width) {
    std::vector<std::string> lines;
    const size_t n = m_points.size();
    size_t start = 0;
    while (start < n && IsSpace(m_points[start].value)) ++start;
    while (start < n) {
      // Zero can mean that no break fits, because a real one is at least start + 1.
      size_t best = 0;
      for (size_t end = start + 1; end <= n; ++end) {
        if (!m_canBreak[end]) continue;
        // Longer pieces are taken to be no narrower, so the first break that is too wide ends the
        // search.
        if (Width(start, end) > width) break;
        best = end;
      }
      if (best == 0) {
        // Nothing breakable fits: cut the word where it must, keeping at least one character
        // and, where it can, not starting the next line with a closing mark.
        best = start + 1;
        // With room for four characters, "abcd)" is cut after "abc": a cut after "abcd" would put
        // the bracket first on the next line.
        for (size_t end = start + 2; end <= n && Width(start, end) <= width; ++end) {
          if (end == n || !NoLineStart(m_points[end].value)) best = end;
        }
      }
      lines.push_back(Piece(start, best));
      // best lies beyond start on both paths, so the loop ends however small the width is.
      start = best;
      while (start < n && IsSpace(m_points[start].value)) ++start;
    }
    return lines;
  }

  TTF_Font* m_font;
  // A view into the caller's text, which must outlive this object.
  std::string_view m_text;
  std::vector<CodePoint> m_points;
  std::vector<bool> m_canBreak;  // m_canBreak[i]: a line may end before code point i
};

}  // namespace

// A failed start is only remembered here; Font reports it when a font is first asked for.
TextRasterizer::TextRasterizer() { m_initialized = TTF_Init() == 0; }

TextRasterizer::~TextRasterizer() {
  // Fonts must be closed before TTF_Quit, and the members would otherwise be destroyed only after
  // this body.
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
    // Only opened fonts are stored, so a file that failed is tried again on the next call.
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

Result<std::vector<std::string>> TextRasterizer::Lines(const TextRequest& request) {
  auto font = Font(request.font, request.pixelSize);
  if (!font) return font.GetError();
  std::vector<std::string> lines;
  std::string_view rest = request.text;
  while (true) {
    const size_t newline = rest.find('\n');
    std::string_view paragraph = rest.substr(0, newline);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    if (request.wrapWidth <= 0 || paragraph.empty()) {
      // Empty paragraphs stay as empty lines: "a\n\nb" gives three lines.
      lines.emplace_back(paragraph);
    } else {
      for (std::string& line : LineBreaker(*font, paragraph).Balanced(request.wrapWidth)) lines.push_back(std::move(line));
    }
    if (newline == std::string_view::npos) break;
    rest.remove_prefix(newline + 1);
  }
  return lines;
}

Result<TextImage> TextRasterizer::Render(const TextRequest& request) {
  // Blank text succeeds with an empty image, before any font is opened.
  if (request.text.find_first_not_of(" \t\r\n") == std::string::npos) return TextImage{};
  auto font = Font(request.font, request.pixelSize);
  if (!font) return font.GetError();
  auto lines = Lines(request);
  if (!lines) return lines.GetError();
  std::string broken;
  for (const std::string& line : *lines) {
    if (&line != &lines->front()) broken += '\n';
    broken += line;
  }
  // The alignment is state of the shared font, so it is set before each drawing; otherwise the
  // last request's would remain.
  TTF_SetFontWrappedAlign(*font, request.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                 : request.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_LEFT);
  const SDL_Color white{255, 255, 255, 255};
  // Lines are broken above; SDL_ttf only lays them out (a wrap length of 0 breaks at '\n').
  SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(*font, broken.c_str(), white, 0);
  if (!drawn) return MakeError(std::string("cannot draw text: ") + TTF_GetError());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
  // Freed before the conversion is checked, so a failure does not leak it.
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
    // SDL stores the top row first and GL expects the bottom one, so rows are flipped: at height
    // 3, row 0 lands in row 2. Copying by row also skips any padding in the pitch.
    std::memcpy(image.pixels.data() + row * static_cast<size_t>(image.height - 1 - y),
                source + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y), row);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace platform::render
