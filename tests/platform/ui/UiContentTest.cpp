// UI built from a content file: registered components and fields, sprites read by name.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiContent.h"
#include "tests/platform/ui/UiFixture.h"

namespace uitest {
namespace {

namespace fs = std::filesystem;
using platform::ui::Sprite;

// A complete 3 x 2 RGBA PNG.
const unsigned char kPng3x2[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x86, 0x19, 0x90, 0x39, 0x00, 0x9b, 0x7e, 0x0b,
    0xf5, 0x72, 0xb0, 0xb9, 0x3c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Gives each test a content directory of its own with one good and one broken sprite, and a world
// whose registry and resources read from it. It builds on WorldFixture rather than UiFixture, so
// the world starts without a canvas and the template has to bring one. Tests add further files
// with Write and then load them by name, without the resources folder or the extension.
class UiContent : public testkit::WorldFixture {
 protected:
  UiContent() {
    // Test name and process id together keep tests that run at the same time in separate
    // directories. The running test's info is already available here because the fixture is
    // constructed as part of that test.
    m_root = fs::temp_directory_path() / ("hakoniwa-ui-" + std::string(::testing::UnitTest::GetInstance()
                                                                            ->current_test_info()
                                                                            ->name()) +
                                          "-" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same name and process id may have left behind.
    fs::remove_all(m_root);
    // The length is passed explicitly because the picture contains zero bytes, at which a plain C
    // string would end.
    Write("resources/Sprites/key.png", std::string(reinterpret_cast<const char*>(kPng3x2), sizeof kPng3x2));
    // Has the right name and extension but no PNG content, so the lookup succeeds and only the
    // reading fails.
    Write("resources/Sprites/notes.png", "not a picture");
    resources().SetContentRoot(m_root);
    platform::ui::RegisterUiContent(world().Service<platform::ComponentRegistry>(), resources());
    // Taps need a dispatcher in the scene, and the template does not contain one.
    world().CreateObject("PointerDispatcher").AddComponent<platform::ui::PointerDispatcher>();
  }
  ~UiContent() override {
    // The world goes first, so its objects and services are gone before the files they were loaded
    // from.
    m_world.reset();
    fs::remove_all(m_root);
  }
  platform::Resources& resources() { return world().Service<platform::Resources>(); }
  void Write(const std::string& relative, const std::string& bytes) {
    // The parent directories are created as needed, so a test can write to a new folder such as
    // resources/UI directly.
    fs::create_directories((m_root / relative).parent_path());
    std::ofstream(m_root / relative, std::ios::binary) << bytes;
  }
  fs::path m_root;
};

TEST_F(UiContent, SpriteSizeComesFromThePictureHeader) {
  auto key = resources().Load<Sprite>("Sprites/key");
  ASSERT_TRUE(key) << key.Message();
  EXPECT_EQ(key->Get()->Size(), Vec2(3, 2));
  EXPECT_EQ(key->Get()->Path(), m_root / "resources/Sprites/key.png");

  // A name without a file and a file that cannot be read fail with different messages, so content
  // authors can tell them apart.
  auto missing = resources().Load<Sprite>("Sprites/none");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.Message().find("no file"), std::string::npos) << missing.Message();
  auto broken = resources().Load<Sprite>("Sprites/notes");
  ASSERT_FALSE(broken);
  EXPECT_NE(broken.Message().find("not a readable picture"), std::string::npos) << broken.Message();
}

TEST_F(UiContent, TemplateBuildsAWorkingScreen) {
  EXPECT_TRUE(world().Service<platform::ComponentRegistry>().CheckRegistrations().empty());
  // anchoredPosition comes before the anchors and pivot it is measured from.
  Write("resources/UI/Title.json", R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"sortOrder": 2}}], "children": [
      {"name": "Start", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 100], "anchorMin": [0.5, 0],
                                             "anchorMax": [0.5, 0], "pivot": [0.5, 0], "sizeDelta": [200, 80]}},
        {"type": "Image", "fields": {"sprite": "Sprites/key", "color": [1, 1, 1, 0]}},
        {"type": "Button"}]},
      {"name": "Name", "components": [
        {"type": "Image", "fields": {"raycastTarget": false}},
        {"type": "InputField", "fields": {"characterLimit": 8, "textComponent": "label", "placeholder": "hint"}}],
       "children": [
        {"id": "label", "name": "Label", "components": [{"type": "Text", "fields": {"fontSize": 32}}]},
        {"id": "hint", "name": "Hint", "components": [{"type": "Text", "fields": {"text": "名前", "alignment": "MiddleCenter"}}]}]}
    ]}]})");
  // The template was written after the content root was set, so it is looked up at this call.
  auto made = resources().Instantiate("UI/Title");
  ASSERT_TRUE(made) << made.Message();

  GameObject& start = *world().Find("Canvas/Start");
  const auto& image = *start.GetComponent<platform::ui::Image>();
  EXPECT_EQ(image.GetSprite().Name(), "Sprites/key");
  EXPECT_EQ(image.GetSprite()->Size(), Vec2(3, 2));
  // Fully transparent, yet the tap further down still has to reach the button through this image.
  EXPECT_EQ(image.GetColor().a, 0.0f);
  // Bottom-centre anchor, 100 units up: screen rectangle x 220..420, y 100..180.
  const auto corners = start.GetComponent<platform::ui::RectTransform>()->WorldCorners();
  // With the 640 unit wide canvas the anchor is at x 320; half of the width 200 to each side gives
  // 220 and 420. The pivot is on the bottom edge, so y runs from 100 to 100 + 80.
  EXPECT_EQ(corners[0], platform::Vec3(220, 100, 0));
  EXPECT_EQ(corners[2], platform::Vec3(420, 180, 0));

  int clicks = 0;
  auto subscription = start.GetComponent<platform::ui::Button>()->OnClick().Subscribe([&] { ++clicks; });
  platform::ui::Tap(world(), platform::ui::ScreenCenter(start));
  Frames(1);
  EXPECT_EQ(clicks, 1);

  auto& field = *world().Find("Canvas/Name")->GetComponent<platform::ui::InputField>();
  EXPECT_EQ(field.CharacterLimit(), 8);
  // The template refers to the children by their ids, "label" and "hint", while Find uses their
  // object names, "Label" and "Hint".
  EXPECT_EQ(field.TextComponent().Get(), world().Find("Canvas/Name/Label")->GetComponent<platform::ui::Text>());
  EXPECT_EQ(field.Placeholder()->GetGameObject().Name(), "Hint");
  EXPECT_EQ(world().Find("Canvas/Name/Hint")->GetComponent<platform::ui::Text>()->Alignment(),
            platform::ui::TextAnchor::MiddleCenter);
}

}  // namespace
}  // namespace uitest
