#include "platform/render/UiDrawer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/content/Resources.h"
#include "platform/graphics/Material.h"
#include "platform/core/World.h"
#include "platform/render/GlApi.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiService.h"

namespace platform::render {

namespace {

// The four corners of a UI rectangle in screen pixels and a point inside it by fractions
// (s from the left edge, t from the bottom edge), so rotated and scaled elements draw right.
struct RectFrame {
  Vec2 bl, tl, tr, br;
  Vec2 At(float s, float t) const { return bl + (br - bl) * s + (tl - bl) * t; }
  float Width() const { return glm::length(br - bl); }
  float Height() const { return glm::length(tl - bl); }
};

RectFrame FrameOf(const ui::RectTransform& rect) {
  const auto c = rect.WorldCorners();
  return {Vec2(c[0]), Vec2(c[1]), Vec2(c[2]), Vec2(c[3])};
}

// The text cursor: the length of one on-and-off cycle, and its width per unit of its height.
constexpr double kCaretBlinkSeconds = 1.0;
constexpr float kCaretWidthPerHeight = 0.06f;
// Fitting a text to its rectangle: each try is this much smaller, never below this size.
constexpr float kFitStep = 0.9f;
constexpr int kSmallestFittedPixels = 8;

FlatVertex V(const Vec2& p, const Vec2& uv, const Vec4& color) { return {Vec3(p, 0.0f), uv, color}; }

// Points of a radial fill's outline, clockwise from the top, as (s, t) fractions.
std::vector<Vec2> RadialOutline(float amount) {
  const float end = amount * 2.0f * math::kPi;
  std::vector<float> angles = {0.0f};
  for (int corner = 0; corner < 4; ++corner) {
    const float a = (0.25f + 0.5f * static_cast<float>(corner)) * math::kPi;
    if (a < end) angles.push_back(a);
  }
  angles.push_back(end);
  std::vector<Vec2> points;
  for (float a : angles) {
    const Vec2 d(std::sin(a), std::cos(a));
    const float k = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    points.emplace_back(0.5f + d.x * k, 0.5f + d.y * k);
  }
  return points;
}

}  // namespace

void UiDrawer::Draw(World& world) {
  m_stats = {};
  auto& ui = world.Service<ui::UiService>();
  const Vec2 screen = ui.ScreenSize();
  const auto items = ui.DrawList();
  if (items.empty()) return;

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  // The field being typed into gets a cursor: after its text, or, while it is empty, before
  // the placeholder that shows in its place (else where its text would start).
  const ui::TextInput* input = world.FindService<ui::TextInput>();
  const ui::InputField* focused = input ? input->Focused() : nullptr;
  const ui::Text* typed = focused ? focused->TextComponent().Get() : nullptr;
  const ui::Graphic* placeholder = typed && typed->GetText().empty() ? focused->Placeholder().Get() : nullptr;
  struct Caret {
    Vec2 bottom, up;
    float alpha;
    bool fromPlaceholder;
  };
  std::optional<Caret> caret;

  FlatBatch batch(*m_context, glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f));
  for (const auto& item : items) {
    if (const auto* image = dynamic_cast<const ui::Image*>(item.graphic)) {
      DrawImage(world, *image, item.alpha, batch);
    } else if (const auto* text = dynamic_cast<const ui::Text*>(item.graphic)) {
      const auto spots = DrawText(world, *text, item.alpha, batch);
      if (!spots) continue;
      if (text == typed && !(caret && caret->fromPlaceholder)) {
        caret = Caret{typed->GetText().empty() ? spots->start : spots->end, spots->up, item.alpha, false};
      } else if (text == placeholder) {
        caret = Caret{spots->start, spots->up, item.alpha, true};
      }
    }
  }
  if (caret && typed) DrawCaret(world, *typed, caret->alpha, caret->bottom, caret->up, batch);
  batch.Flush();
  m_stats.drawCalls = batch.DrawCalls();
}

void UiDrawer::DrawImage(World& world, const ui::Image& image, float alpha, FlatBatch& batch) {
  const ui::RectTransform* rect = image.GetRectTransform();
  if (!rect || alpha <= 0.0f) return;
  unsigned texture = 0;
  bool opaquePicture = true;  // a plain rectangle, until a picture says otherwise
  if (const auto& sprite = image.GetSprite(); sprite && !sprite->Path().empty()) {
    auto loaded = m_context->textures.Get(sprite->Path());
    if (loaded) {
      texture = loaded->id;
      opaquePicture = loaded->opaque;
    } else {
      m_context->ReportOnce(world.GetLog(), "Renderer: sprite '" + sprite.Name() + "': " + loaded.Message());
    }
  }
  // A named material tints the image by its colour (alpha included) and, for an image
  // without a sprite, gives its picture.
  Color tint{1.0f, 1.0f, 1.0f, 1.0f};
  if (!image.Material().empty()) {
    auto material = world.Service<Resources>().Load<Material>(image.Material());
    if (!material) {
      m_context->ReportOnce(world.GetLog(), "Renderer: image material '" + image.Material() + "': " + material.Message());
    } else {
      tint = (*material)->color;
      if (texture == 0 && !(*material)->mainTexture.empty()) {
        const auto picture = TextureFor(world, (*material)->mainTexture);
        texture = picture.id;
        opaquePicture = picture.opaque;
      }
    }
  }
  const Color& c = image.GetColor();
  const Vec4 color(c.r * tint.r, c.g * tint.g, c.b * tint.b, alpha * tint.a);
  const RectFrame f = FrameOf(*rect);
  const bool opaque = opaquePicture && color.a >= 1.0f;
  batch.Begin(texture, !opaque);
  ++m_stats.images;
  if (opaque) ++m_stats.opaqueImages;

  const float amount = image.GetType() == ui::Image::Type::Filled ? image.FillAmount() : 1.0f;
  if (amount <= 0.0f) return;
  if (amount >= 1.0f) {
    batch.Quad(V(f.bl, {0, 0}, color), V(f.br, {1, 0}, color), V(f.tr, {1, 1}, color), V(f.tl, {0, 1}, color));
    return;
  }
  switch (image.GetFillMethod()) {
    case ui::Image::FillMethod::Horizontal:
      batch.Quad(V(f.At(0, 0), {0, 0}, color), V(f.At(amount, 0), {amount, 0}, color),
                 V(f.At(amount, 1), {amount, 1}, color), V(f.At(0, 1), {0, 1}, color));
      break;
    case ui::Image::FillMethod::Vertical:
      batch.Quad(V(f.At(0, 0), {0, 0}, color), V(f.At(1, 0), {1, 0}, color), V(f.At(1, amount), {1, amount}, color),
                 V(f.At(0, amount), {0, amount}, color));
      break;
    case ui::Image::FillMethod::Radial360: {
      const std::vector<Vec2> outline = RadialOutline(amount);
      const FlatVertex center = V(f.At(0.5f, 0.5f), {0.5f, 0.5f}, color);
      for (size_t i = 0; i + 1 < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[i + 1];
        batch.Triangle(center, V(f.At(a.x, a.y), a, color), V(f.At(b.x, b.y), b, color));
      }
      break;
    }
  }
}

TextureInfo UiDrawer::TextureFor(World& world, const std::string& name) {
  auto file = world.Service<Resources>().ResourceFile(name, ".png");
  if (!file) {
    m_context->ReportOnce(world.GetLog(), "Renderer: texture '" + name + "': " + file.Message());
    return {};
  }
  auto texture = m_context->textures.Get(*file);
  if (!texture) {
    m_context->ReportOnce(world.GetLog(), "Renderer: texture '" + name + "': " + texture.Message());
    return {};
  }
  return *texture;
}

std::filesystem::path UiDrawer::FontFor(World& world, const std::string& name) {
  if (name.empty()) return m_context->defaultFont;
  auto& resources = world.Service<Resources>();
  for (const char* extension : {".ttf", ".otf", ".ttc"}) {
    if (auto file = resources.ResourceFile(name, extension); file) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(*file, ec)) return *file;
    }
  }
  m_context->ReportOnce(world.GetLog(), "Renderer: no font resource '" + name + "' (.ttf, .otf or .ttc under resources/); "
                                        "the default font is used");
  return m_context->defaultFont;
}

std::optional<UiDrawer::CursorSpots> UiDrawer::DrawText(World& world, const ui::Text& text, float alpha,
                                                       FlatBatch& batch) {
  const ui::RectTransform* rect = text.GetRectTransform();
  if (!rect || alpha <= 0.0f) return std::nullopt;
  const RectFrame f = FrameOf(*rect);
  const Vec2 localSize = rect->Size();
  const float width = f.Width();
  const float height = f.Height();
  if (localSize.x <= 0.0f || width < 1.0f) return std::nullopt;
  const float scale = width / localSize.x;

  const int index = static_cast<int>(text.Alignment());
  const int column = index % 3;  // left, centre, right
  const int row = index / 3;     // upper, middle, lower
  TextRequest request;
  request.font = FontFor(world, text.Font());
  if (request.font.empty()) return std::nullopt;
  request.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.FontSize()) * scale)));
  if (text.GetText().empty()) {
    // Nothing to draw; a cursor would stand at the start of a line of the font's height.
    const float h = std::min(1.0f, static_cast<float>(request.pixelSize) * 1.2f / std::max(height, 1.0f));
    const float s = column == 0 ? 0.0f : column == 1 ? 0.5f : 1.0f;
    const float t0 = row == 0 ? 1.0f - h : row == 1 ? (1.0f - h) * 0.5f : 0.0f;
    return CursorSpots{f.At(s, t0), f.At(s, t0), f.At(s, t0 + h) - f.At(s, t0)};
  }
  request.text = text.GetText();
  request.wrapWidth = static_cast<int>(std::floor(width));
  request.align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;
  auto texture = m_context->texts.Get(request);
  // A text taller (or wider) than its rectangle is drawn smaller until it fits, down to a
  // third of its size; what is still too big then overflows.
  const int smallest = std::max(kSmallestFittedPixels, request.pixelSize / 3);
  while (texture && (texture->height > height + 0.5f || texture->width > width + 0.5f) && request.pixelSize > smallest) {
    request.pixelSize = std::max(smallest, static_cast<int>(static_cast<float>(request.pixelSize) * kFitStep));
    texture = m_context->texts.Get(request);
  }
  if (!texture) {
    m_context->ReportOnce(world.GetLog(), "Renderer: text '" + text.GetText() + "': " + texture.Message());
    return std::nullopt;
  }
  if (texture->id == 0) return std::nullopt;

  // Place the drawn block in the rectangle in pixel fractions.
  const float w = static_cast<float>(texture->width) / width;
  const float h = static_cast<float>(texture->height) / std::max(height, 1.0f);
  const float s0 = column == 0 ? 0.0f : column == 1 ? (1.0f - w) * 0.5f : 1.0f - w;
  const float t0 = row == 0 ? 1.0f - h : row == 1 ? (1.0f - h) * 0.5f : 0.0f;
  // Snap to whole pixels when the rectangle is upright, so glyphs stay crisp.
  Vec2 origin = f.At(s0, t0);
  const bool upright = std::abs(f.br.y - f.bl.y) < 1e-3f && std::abs(f.tl.x - f.bl.x) < 1e-3f;
  if (upright) origin = glm::round(origin);
  const Vec2 across = (f.br - f.bl) * w;
  const Vec2 up = (f.tl - f.bl) * h;
  const Color& c = text.GetColor();
  const Vec4 color(c.r, c.g, c.b, alpha);
  const Color& o = text.OutlineColor();
  // The outline fades with the text: alpha is the text colour's alpha times its groups'.
  const Vec4 outline(o.r, o.g, o.b, c.a > 0.0f ? o.a * alpha / c.a : 0.0f);
  const float ring = text.OutlineWidth() * scale;
  const Vec2 dx = glm::normalize(f.br - f.bl) * ring;
  const Vec2 dy = glm::normalize(f.tl - f.bl) * ring;
  batch.Begin(texture->id);
  TextQuad(batch, Vec3(origin, 0), Vec3(across, 0), Vec3(up, 0), color, ring > 0.0f ? outline : Vec4(0.0f),
           Vec3(dx, 0), Vec3(dy, 0));
  ++m_stats.texts;
  // Before the first line (the block's upper left) and after the last (its lower right), one
  // line high.
  auto lineHeight = m_context->rasterizer.LineHeight(request.font, request.pixelSize);
  const float line = lineHeight ? std::min(1.0f, static_cast<float>(*lineHeight) / static_cast<float>(texture->height)) : 1.0f;
  return CursorSpots{origin + up * (1.0f - line), origin + across, up * line};
}

void UiDrawer::DrawCaret(World& world, const ui::Text& text, float alpha, const Vec2& bottom, const Vec2& up,
                         FlatBatch& batch) {
  // On for half a second, off for half a second, in real time.
  if (std::fmod(world.GetTime().UnscaledTime(), kCaretBlinkSeconds) >= kCaretBlinkSeconds * 0.5) return;
  const float length = glm::length(up);
  if (length < 1.0f) return;
  const Vec2 side = Vec2(up.y, -up.x) / length * std::max(1.0f, std::round(length * kCaretWidthPerHeight));
  const Color& c = text.GetColor();
  const Vec4 color(c.r, c.g, c.b, alpha);
  const Vec2 base = bottom + side * 0.5f;  // just clear of the glyph beside it
  batch.Begin(0);
  batch.Quad(V(base, {0, 0}, color), V(base + side, {1, 0}, color), V(base + side + up, {1, 1}, color),
             V(base + up, {0, 1}, color));
}

void UiDrawer::DrawOverlay(const Vec2& viewportSize, const std::vector<std::string>& lines, const std::string& corner,
                           int pixelSize, Log& log) {
  if ((lines.empty() && corner.empty()) || m_context->defaultFont.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  FlatBatch batch(*m_context, glm::ortho(0.0f, viewportSize.x, 0.0f, viewportSize.y, -1.0f, 1.0f));
  const float margin = std::round(static_cast<float>(pixelSize) * 0.4f);
  const Vec4 backing(0.0f, 0.0f, 0.0f, 0.6f);
  const Vec4 ink(1.0f, 1.0f, 1.0f, 1.0f);

  auto block = [&](const std::string& text, bool right) {
    TextRequest request{m_context->defaultFont, pixelSize, text, 0, TextAlign::Left};
    auto texture = m_context->texts.Get(request);
    if (!texture) {
      m_context->ReportOnce(log, "Renderer: overlay: " + texture.Message());
      return;
    }
    if (texture->id == 0) return;
    const Vec2 size(static_cast<float>(texture->width), static_cast<float>(texture->height));
    const Vec2 min(right ? viewportSize.x - size.x - 2 * margin : 0.0f, viewportSize.y - size.y - 2 * margin);
    const Vec2 max = min + size + 2 * margin;
    batch.Begin(0);
    batch.Quad(V(min, {0, 0}, backing), V({max.x, min.y}, {1, 0}, backing), V(max, {1, 1}, backing),
               V({min.x, max.y}, {0, 1}, backing));
    const Vec2 o = min + margin;
    batch.Begin(texture->id);
    batch.Quad(V(o, {0, 0}, ink), V({o.x + size.x, o.y}, {1, 0}, ink), V(o + size, {1, 1}, ink),
               V({o.x, o.y + size.y}, {0, 1}, ink));
  };
  if (!lines.empty()) {
    std::string joined;
    for (const auto& line : lines) joined += (joined.empty() ? "" : "\n") + line;
    block(joined, false);
  }
  if (!corner.empty()) block(corner, true);
  batch.Flush();
}

}  // namespace platform::render
