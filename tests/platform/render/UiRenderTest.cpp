// The canvas part of a frame, checked on pixels: image fills, text alignment and Japanese
// glyphs, and the title screen of the stage game written to a PNG.

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/GameSetup.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/graphics/SceneGraphicsContent.h"
#include "platform/render/TextRasterizer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiService.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::Vec2;
using platform::Vec4;
using platform::ui::Image;
using rendertest::Picture;

class UiRenderTest : public rendertest::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    m_canvas = &world().CreateObject("Canvas");
    m_canvas->AddComponent<platform::ui::Canvas>();
  }
  /// An element of `size` canvas units centred at `position` (from the canvas's centre).
  platform::GameObject& Element(Vec2 size, Vec2 position = {0, 0}) {
    auto& go = world().CreateObject("Element", &m_canvas->GetTransform());
    auto& rect = platform::ui::RectTransform::Of(go);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return go;
  }
  /// Ink (not the no-camera background) in columns [x0, x1) of rows [y0, y1), screen y up.
  static int Ink(const Picture& p, int x0, int x1, int y0, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (p.AtScreen(x, y).r > 128) ++count;
      }
    }
    return count;
  }
  platform::GameObject* m_canvas = nullptr;
};

struct FillCase {
  const char* name;
  Image::FillMethod method;
  float amount;
  Vec2 filled;  ///< a screen point that must be covered
  Vec2 empty;   ///< and one that must not
};

// A white 200 x 200 image centred on the 640 x 1136 screen spans x 220..420, y 468..668.
const FillCase kFills[] = {
    {"HorizontalFromTheLeft", Image::FillMethod::Horizontal, 0.25f, {240, 568}, {300, 568}},
    {"VerticalFromTheBottom", Image::FillMethod::Vertical, 0.25f, {320, 480}, {320, 540}},
    {"RadialClockwiseFromTheTop", Image::FillMethod::Radial360, 0.25f, {380, 640}, {260, 640}},
    {"RadialThreeQuarters", Image::FillMethod::Radial360, 0.75f, {260, 500}, {260, 640}},
};

class ImageFillTest : public UiRenderTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ImageFillTest, DrawsOnlyTheFilledPart) {
  auto& image = Element({200, 200}).AddComponent<Image>();
  image.SetColor({1, 1, 1, 1});
  image.SetType(Image::Type::Filled);
  image.SetFillMethod(GetParam().method);
  image.SetFillAmount(GetParam().amount);
  const Picture p = Render();
  const Vec2 f = GetParam().filled, e = GetParam().empty;
  EXPECT_GT(p.AtScreen(static_cast<int>(f.x), static_cast<int>(f.y)).r, 250.0f);
  EXPECT_LT(p.AtScreen(static_cast<int>(e.x), static_cast<int>(e.y)).r, 40.0f);
}

INSTANTIATE_TEST_SUITE_P(Methods, ImageFillTest, ::testing::ValuesIn(kFills),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiRenderTest, GroupAlphaAndDrawOrderDecideWhatShows) {
  auto& under = Element({200, 200}).AddComponent<Image>();
  under.SetColor({1, 0, 0, 1});
  auto& over = Element({100, 100}).AddComponent<Image>();
  over.SetColor({0, 0, 1, 0.5f});
  const Picture p = Render();
  const Vec4 centre = p.AtScreen(320, 568);
  EXPECT_NEAR(centre.r, 128, 3) << "the later image is drawn over the earlier, half see-through";
  EXPECT_NEAR(centre.b, 128, 3);
  EXPECT_EQ(p.AtScreen(240, 568), Vec4(255, 0, 0, 255));
}

// An image over a red 400 x 400 rectangle: a plain one, a solid green picture, or a picture
// whose right half is clear, at full or half alpha (its own or its group's). Drawn without
// blending only when nothing under it can show through, which must never be seen: what shows
// at the probe is the blend it would have been.
enum class OverPicture { None, Solid, HalfClear };

struct OverCase {
  const char* name;
  OverPicture picture;
  float colorAlpha;
  float groupAlpha;
  int probeX;  ///< from the centre
  Vec4 expected;
  int opaqueImages;  ///< of the two
};

const OverCase kOvers[] = {
    {"PlainAtFullAlpha", OverPicture::None, 1.0f, 1.0f, 0, {0, 0, 255, 255}, 2},
    {"PlainAtHalfAlpha", OverPicture::None, 0.5f, 1.0f, 0, {128, 0, 128, 255}, 1},
    {"SolidPictureAtFullAlpha", OverPicture::Solid, 1.0f, 1.0f, 0, {0, 255, 0, 255}, 2},
    {"SolidPictureAtHalfAlpha", OverPicture::Solid, 0.5f, 1.0f, 0, {128, 128, 0, 255}, 1},
    {"SolidPictureInAHalfGroup", OverPicture::Solid, 1.0f, 0.5f, 0, {128, 128, 0, 255}, 1},
    {"PictureWithClearTexels", OverPicture::HalfClear, 1.0f, 1.0f, 60, {255, 0, 0, 255}, 1},
};

class OverImageTest : public UiRenderTest, public ::testing::WithParamInterface<OverCase> {
 protected:
  void TearDown() override { fs::remove_all(m_root); }
  platform::Resource<platform::ui::Sprite> MakeSprite(bool halfClear) {
    m_root = fs::temp_directory_path() / ("hakoniwa-over-image-" + std::to_string(::getpid()));
    fs::create_directories(m_root);
    uint8_t pixels[8 * 8 * 4] = {};
    for (int i = 0; i < 64; ++i) {
      const bool clear = halfClear && i % 8 >= 4;
      pixels[i * 4 + 1] = clear ? 0 : 255;
      pixels[i * 4 + 3] = clear ? 0 : 255;
    }
    // One file per picture: the renderer keeps what it decoded of a file for good.
    const fs::path file = m_root / (halfClear ? "half-clear.png" : "solid.png");
    EXPECT_TRUE(stbi_write_png(file.string().c_str(), 8, 8, 4, pixels, 32));
    auto sprite = platform::ui::Sprite::ReadFile("over", file);
    EXPECT_TRUE(sprite.Ok());
    return {"over", sprite ? *sprite : nullptr};
  }
  fs::path m_root;
};

TEST_P(OverImageTest, ShowsWhatBlendingWouldAndSkipsItOnlyWhereNothingShowsThrough) {
  const OverCase& c = GetParam();
  Element({400, 400}).AddComponent<Image>().SetColor({1, 0, 0, 1});
  auto& go = Element({200, 200});
  auto& over = go.AddComponent<Image>();
  if (c.picture == OverPicture::None) {
    over.SetColor({0, 0, 1, c.colorAlpha});
  } else {
    over.SetColor({1, 1, 1, c.colorAlpha});
    over.SetSprite(MakeSprite(c.picture == OverPicture::HalfClear));
  }
  if (c.groupAlpha < 1.0f) go.AddComponent<platform::ui::CanvasGroup>().SetAlpha(c.groupAlpha);
  const Picture shot = Render();
  const Vec4 seen = shot.AtScreen(320 + c.probeX, 568);
  for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(seen[channel], c.expected[channel], 3.0f) << "channel " << channel;
  EXPECT_EQ(renderer().LastFrame().ui.opaqueImages, c.opaqueImages);
}

INSTANTIATE_TEST_SUITE_P(Overs, OverImageTest, ::testing::ValuesIn(kOvers),
                         [](const auto& info) { return std::string(info.param.name); });

struct AlignCase {
  const char* name;
  platform::ui::TextAnchor alignment;
  bool inkLeft, inkRight, inkTop, inkBottom;
};

// A 600 x 400 text box centred on the screen (x 20..620, y 368..768), one short line.
const AlignCase kAligns[] = {
    {"UpperLeft", platform::ui::TextAnchor::UpperLeft, true, false, true, false},
    {"MiddleCenter", platform::ui::TextAnchor::MiddleCenter, false, false, false, false},
    {"LowerRight", platform::ui::TextAnchor::LowerRight, false, true, false, true},
};

class TextAlignTest : public UiRenderTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, PlacesTheLineInItsRectangle) {
  if (renderer().Font().empty()) GTEST_SKIP() << renderer().FontProblem();
  auto& text = Element({600, 400}).AddComponent<platform::ui::Text>("あいう");
  text.SetColor({1, 1, 1, 1});
  text.SetFontSize(40);
  text.SetAlignment(GetParam().alignment);
  const Picture p = Render();
  const AlignCase& c = GetParam();
  EXPECT_EQ(Ink(p, 20, 200, 368, 768) > 0, c.inkLeft) << "left third";
  EXPECT_EQ(Ink(p, 440, 620, 368, 768) > 0, c.inkRight) << "right third";
  EXPECT_EQ(Ink(p, 20, 620, 700, 768) > 0, c.inkTop) << "top strip";
  EXPECT_EQ(Ink(p, 20, 620, 368, 436) > 0, c.inkBottom) << "bottom strip";
  EXPECT_GT(Ink(p, 20, 620, 368, 768), 500) << "the glyphs were drawn at all";
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignTest, ::testing::ValuesIn(kAligns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiRenderTest, LongJapaneseTextWrapsAtTheRectangleWidth) {
  if (renderer().Font().empty()) GTEST_SKIP() << renderer().FontProblem();
  auto& text = Element({200, 400}).AddComponent<platform::ui::Text>("タップとアイテムでちいさななぞをとこう");
  text.SetColor({1, 1, 1, 1});
  text.SetFontSize(30);
  text.SetAlignment(platform::ui::TextAnchor::UpperLeft);
  const Picture p = Render();
  // The box spans x 220..420 and y 368..768; lines of 30 pixels run down from the top.
  EXPECT_EQ(Ink(p, 0, 424, 0, 1136), Ink(p, 0, 640, 0, 1136)) << "nothing runs past the box's right edge";
  EXPECT_GT(Ink(p, 220, 420, 690, 728), 0) << "a second line below the first";
  EXPECT_GT(Ink(p, 220, 420, 368, 690), 0) << "and more below it";
}

// An image drawn with a named material takes the material's colour over its own.
TEST_F(UiRenderTest, AnImageIsTintedByTheMaterialItNames) {
  const fs::path root = fs::temp_directory_path() / ("hakoniwa-ui-material-" + std::to_string(::getpid()));
  fs::create_directories(root / "resources/Materials");
  std::ofstream(root / "resources/Materials/red.mat") << R"({"color": [1, 0, 0, 0.5], "transparent": true})";
  auto& resources = world().Service<platform::Resources>();
  resources.SetContentRoot(root);
  platform::RegisterSceneGraphics(world().Service<platform::ComponentRegistry>(), resources);
  auto& image = Element({200, 200}).AddComponent<Image>();
  image.SetColor({1, 1, 1, 1});
  image.SetMaterial("Materials/red");
  const Vec4 c = Render().AtScreen(320, 568);
  fs::remove_all(root);
  // Red at half opacity over the dark no-camera background.
  EXPECT_GT(c.r - c.g, 110.0f);
  EXPECT_LT(c.r - c.g, 135.0f);
  EXPECT_NEAR(c.g, c.b, 3.0f);
}

// White text on a light ground: its outline rings the glyphs in dark ink that reaches past them.
TEST_F(UiRenderTest, AnOutlineRingsTheGlyphs) {
  if (renderer().Font().empty()) GTEST_SKIP() << renderer().FontProblem();
  Element({600, 400}).AddComponent<Image>().SetColor({0.6f, 0.8f, 0.5f, 1});
  auto& text = Element({600, 400}).AddComponent<platform::ui::Text>("なまえ");
  text.SetColor({1, 1, 1, 1});
  text.SetFontSize(60);
  text.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
  auto count = [](const Picture& p, auto test) {
    int n = 0;
    for (int y = 368; y < 768; ++y) {
      for (int x = 20; x < 620; ++x) n += test(p.AtScreen(x, y)) ? 1 : 0;
    }
    return n;
  };
  auto dark = [](const Vec4& c) { return c.g < 60.0f; };
  auto white = [](const Vec4& c) { return c.b > 240.0f; };
  const int glyphs = count(Render(), white);
  EXPECT_EQ(count(Render(), dark), 0);
  text.SetOutlineColor({0, 0, 0, 1});
  text.SetOutlineWidth(3);
  const Picture outlined = Render();
  EXPECT_GT(count(outlined, dark), 300);
  EXPECT_GT(count(outlined, white), glyphs / 2) << "the white glyphs stay on top";
}

// Where lines break: at the spaces of a text written with them, between Japanese characters
// of one without (never before a closing mark or small kana), and as evenly as the width
// allows, so no word is left alone on the last line.
struct BreakCase {
  const char* name;
  const char* text;
  int width;
  std::vector<std::string> lines;  ///< empty: only check the rules
};

const BreakCase kBreaks[] = {
    {"SpacedTextBreaksAtSpacesEvenly", "肉は たなの上。ふみだいが いる", 300, {"肉は たなの上。", "ふみだいが いる"}},
    {"LatinWordsStayWhole", "Killer Blade", 90, {"Killer", "Blade"}},
    {"NewlinesAlwaysBreak", "あ\nい", 0, {"あ", "い"}},
    {"UnspacedJapaneseKeepsItsMarks", "ちょっとまって、いまいく。「はい」といった。", 110, {}},
};

class LineBreakTest : public UiRenderTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(LineBreakTest, BreaksWhereJapaneseTextMay) {
  if (renderer().Font().empty()) GTEST_SKIP() << renderer().FontProblem();
  platform::render::TextRasterizer rasterizer;
  const BreakCase& c = GetParam();
  platform::render::TextRequest request{renderer().Font(), 22, c.text, c.width, platform::render::TextAlign::Left};
  auto lines = rasterizer.Lines(request);
  ASSERT_TRUE(lines) << lines.Message();
  if (!c.lines.empty()) {
    EXPECT_EQ(*lines, c.lines);
    return;
  }
  ASSERT_GT(lines->size(), 2u);
  std::string joined;
  for (const std::string& line : *lines) {
    joined += line;
    for (const char* mark : {"、", "。", "」", "ょ", "っ"}) EXPECT_NE(line.rfind(mark, 0), 0u) << line;
    EXPECT_NE(line.substr(line.size() - 3), "「") << line;
    request.text = line;
    request.wrapWidth = 0;
    EXPECT_LE(rasterizer.Render(request)->width, c.width) << line;
  }
  EXPECT_EQ(joined, c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineBreakTest, ::testing::ValuesIn(kBreaks),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines that would run out of a short box are drawn smaller, inside it.
TEST_F(UiRenderTest, TextTallerThanItsBoxIsFittedIntoIt) {
  if (renderer().Font().empty()) GTEST_SKIP() << renderer().FontProblem();
  auto& text = Element({300, 60}).AddComponent<platform::ui::Text>("ひとつめ\nふたつめ\nみっつめ\nよっつめ");
  text.SetColor({1, 1, 1, 1});
  text.SetFontSize(30);
  text.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
  const Picture p = Render();
  // The box spans y 538..598 on screen.
  EXPECT_GT(Ink(p, 170, 470, 538, 598), 200);
  EXPECT_EQ(Ink(p, 0, 640, 0, 1136), Ink(p, 0, 640, 536, 600)) << "nothing above or below the box";
}

// The field being typed into shows a cursor after its text, blinking.
TEST_F(UiRenderTest, TheFocusedFieldShowsABlinkingCursor) {
  if (renderer().Font().empty()) GTEST_SKIP() << renderer().FontProblem();
  auto& fieldObject = Element({400, 80});
  auto& label = Element({400, 80}).AddComponent<platform::ui::Text>("はなこ");
  label.SetColor({1, 1, 1, 1});
  label.SetFontSize(40);
  label.SetAlignment(platform::ui::TextAnchor::MiddleLeft);
  auto& field = fieldObject.AddComponent<platform::ui::InputField>();
  field.SetTextComponent(label);
  field.SetText("はなこ");
  // Columns right of the three glyphs (120 pixels from the left edge at x 120).
  auto cursor = [&] { return Ink(Render(), 242, 262, 530, 606); };
  EXPECT_EQ(cursor(), 0) << "no cursor without the focus";
  field.ActivateInputField();
  EXPECT_GT(cursor(), 20);
  world().Step(0.6f);  // half a second on: the cursor is off
  EXPECT_EQ(cursor(), 0);
}

TEST_F(UiRenderTest, TextIsDrawnAtTheCanvasScaleOfTheScreen) {
  if (renderer().Font().empty()) GTEST_SKIP() << renderer().FontProblem();
  // Half the screen: the same text takes half the pixels' height.
  auto& text = Element({600, 200}).AddComponent<platform::ui::Text>("箱庭");
  text.SetColor({1, 1, 1, 1});
  text.SetFontSize(100);
  text.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
  auto rows = [](const Picture& p) {
    int first = -1, last = -1;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        if (p.AtScreen(x, y).r > 128) {
          if (first < 0) first = y;
          last = y;
        }
      }
    }
    return last - first;
  };
  const int full = rows(Render());
  world().Service<platform::ui::UiService>().SetScreenSize({320, 568});
  const int half = rows(Render({320, 568}));
  EXPECT_GT(full, 70);
  EXPECT_NEAR(half, full / 2, 3);
}

// The first screens of the real content (the stage game's title, the window's menu), written
// and read back as the program writes --screenshot files.
class ContentRenderTest : public rendertest::RenderFixture,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(ContentRenderTest, TheFirstScreenIsCanvasSizedAndNotBlank) {
  const fs::path content = HAKONIWA_CONTENT_DIR;
  if (!fs::exists(content / "scenes" / (std::string(GetParam()) + ".json"))) {
    GTEST_SKIP() << "content has no scene " << GetParam() << " yet";
  }
  world().GetLog().SetEcho(false);
  ASSERT_TRUE(app::PrepareWorld(world(), content).Ok());
  auto loaded = world().LoadSceneNow(GetParam());
  ASSERT_TRUE(loaded.Ok()) << loaded.Message();
  world().StepFrames(3);
  Render();
  const fs::path file = fs::temp_directory_path() / ("hakoniwa-render-" + std::string(GetParam()) + ".png");
  ASSERT_TRUE(renderer().WritePng(file).Ok());

  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr) << "the PNG reads back";
  Picture p{width, height, std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(width) * height * 4)};
  stbi_image_free(pixels);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 1136);
  // Antialiased glyphs and sprites give hundreds of colours; a blank or one-colour frame few.
  EXPECT_GT(p.DistinctColours(), 200u);
  EXPECT_GT(renderer().LastFrame().ui.texts, 0) << "the screen's texts were drawn";
  for (const auto& entry : world().GetLog().Entries()) {
    EXPECT_EQ(entry.text.rfind("Renderer:", 0), std::string::npos) << entry.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ContentRenderTest, ::testing::Values("Main", "Menu"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
