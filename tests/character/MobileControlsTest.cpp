// On-screen controls driving the character's input through the real pointer path: gestures
// are queued on the pointer input and dispatched in the next frame's input phase.

#include <gtest/gtest.h>

#include "character/CharacterInputManager.h"
#include "character/MobileButton.h"
#include "character/MobileInputController.h"
#include "character/MobileJoystick.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerDispatcher.h"
#include "platform/ui/PointerGestures.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiService.h"
#include "tests/testkit/LogicFixture.h"

using game::CharacterInputManager;
using game::InputButton;
using platform::Vec2;
using platform::Vec3;

namespace {

const platform::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Reads the move vector in its frame hook, as the climbing abilities do.
class MoveReader final : public platform::Behaviour {
 public:
  game::CharacterInputManager* manager = nullptr;
  Vec3 seen{0.0f};

 protected:
  void Update() override { seen = manager->Move(); }
};

class MobileControlsTest : public logictest::LogicFixture {
 protected:
  MobileControlsTest() {
    MakeCamera();
    manager = &MakeInputManager();
    canvas = &world().CreateObject("Canvas").AddComponent<platform::ui::Canvas>();
    world().CreateObject("EventSystem").AddComponent<platform::ui::PointerDispatcher>();
    // Built before its creation hook runs, as content does, so it finds the character itself.
    controls = &world().CreateObject("Controls", &canvas->GetTransform(), true);
    platform::ui::RectTransform::Of(*controls).SetSizeDelta({640, 1136});
    controls->AddComponent<game::MobileInputController>().m_AutoTargetCharacter = true;
    world().ActivateTree(*controls);
  }

  platform::GameObject& UiElement(const std::string& name, platform::GameObject& parent, Vec2 center, Vec2 size) {
    platform::GameObject& go = world().CreateObject(name, &parent.GetTransform());
    auto& rect = platform::ui::RectTransform::Of(go);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(center);
    return go;
  }

  game::MobileButton& MakeButton(game::InputReference reference) {
    platform::GameObject& go = UiElement("Button", *controls, {200, -400}, {100, 100});
    go.AddComponent<platform::ui::Image>();
    auto& button = go.AddComponent<game::MobileButton>();
    button.m_InputReference = reference;
    button.PressedColor = kGrey;
    return button;
  }

  /// A stick of radius 100 canvas units at the canvas centre, with its handle.
  game::MobileJoystick& MakeStick() {
    platform::GameObject& go = UiElement("Stick", *controls, {0, 0}, {200, 200});
    go.AddComponent<platform::ui::Image>();
    auto& stick = go.AddComponent<game::MobileJoystick>();
    stick.m_BackgroundRect = platform::ui::RectTransform::Of(go);
    stick.m_HandleStickRect = platform::ui::RectTransform::Of(UiElement("Handle", go, {30, 30}, {60, 60}));
    stick.m_MoveRange = 0.5f;
    return stick;
  }

  platform::ui::PointerInput& pointer() { return world().Service<platform::ui::PointerInput>(); }
  Vec2 StickCentre() const { return platform::ui::ScreenCenter(canvas->GetGameObject()); }

  static std::tuple<bool, bool, bool> State(const InputButton& b) { return {b.WasPressed, b.WasReleased, b.IsPressed}; }

  CharacterInputManager* manager = nullptr;
  platform::ui::Canvas* canvas = nullptr;
  platform::GameObject* controls = nullptr;
};

TEST_F(MobileControlsTest, ATapShorterThanAFrameStillArrivesAsAPress) {
  game::MobileButton& button = MakeButton(game::InputReference::Crawl);
  Frames(1);  // the controller wires its buttons when first enabled
  ASSERT_EQ(button.m_Button, manager->crawlButton);

  platform::ui::Tap(world(), platform::ui::ScreenCenter(button.GetGameObject()));
  Frames(1);  // down and up are dispatched in the same frame
  EXPECT_EQ(State(*manager->crawlButton), std::make_tuple(true, true, false));
  Frames(1);  // each edge lasts exactly one frame
  EXPECT_EQ(State(*manager->crawlButton), std::make_tuple(false, false, false));
}

TEST_F(MobileControlsTest, AHeldButtonIsPressedUntilReleasedAndTinted) {
  game::MobileButton& button = MakeButton(game::InputReference::Jump);
  auto& image = *button.GetGameObject().GetComponent<platform::ui::Image>();
  Frames(1);
  const Vec2 at = platform::ui::ScreenCenter(button.GetGameObject());
  pointer().Down(at);
  Frames(1);
  EXPECT_EQ(State(*manager->jumpButton), std::make_tuple(true, false, true));
  EXPECT_EQ(image.GetColor(), kGrey);
  Frames(2);
  EXPECT_EQ(State(*manager->jumpButton), std::make_tuple(false, false, true));
  pointer().Up(at);
  Frames(1);
  EXPECT_EQ(State(*manager->jumpButton), std::make_tuple(false, true, false));
  EXPECT_EQ(image.GetColor(), button.NormalColor);
}

TEST_F(MobileControlsTest, ButtonsHiddenAtWiringTimeWorkOnceShown) {
  game::MobileButton& button = MakeButton(game::InputReference::Roll);
  button.GetGameObject().SetActive(false);
  Frames(1);
  button.GetGameObject().SetActive(true);
  platform::ui::Tap(world(), platform::ui::ScreenCenter(button.GetGameObject()));
  Frames(1);
  EXPECT_TRUE(manager->rollButton->WasPressed);
}

TEST_F(MobileControlsTest, TheStickDeflectsTowardThePointerUpToLengthOne) {
  for (float screenScale : {1.0f, 2.0f}) {
    SCOPED_TRACE(screenScale);
    world().Service<platform::ui::UiService>().SetScreenSize(platform::ui::UiService::kDefaultScreenSize * screenScale);
    game::MobileJoystick& stick = MakeStick();
    stick.SetInputManager(*manager);  // the controller wired the controls of its first frame only
    auto& handle = *stick.m_HandleStickRect;
    Frames(1);
    EXPECT_EQ(handle.AnchoredPosition(), Vec2(0, 0)) << "centred when first enabled";

    const Vec2 centre = StickCentre();
    const float radius = 100.0f * screenScale;  // screen pixels
    pointer().Down(centre + Vec2(radius * 0.5f, 0));
    Frames(1);
    EXPECT_EQ(stick.targetPoint, Vec2(0.5f, 0));
    EXPECT_EQ(manager->Move(), Vec3(0.5f, 0, 0));
    EXPECT_EQ(handle.AnchoredPosition(), Vec2(0.5f * 100 * 0.5f, 0));  // deflection x radius x range

    pointer().Move(centre + Vec2(2 * radius, 0));  // twice the radius away
    Frames(1);
    EXPECT_FLOAT_EQ(glm::length(stick.targetPoint), 1.0f);
    EXPECT_EQ(manager->Move(), Vec3(1, 0, 0));

    pointer().Move(centre + Vec2(-3 * radius, -3 * radius));
    Frames(1);
    EXPECT_NEAR(stick.targetPoint.x, -0.70710678f, 1e-5f);
    EXPECT_NEAR(stick.targetPoint.y, -0.70710678f, 1e-5f);
    EXPECT_EQ(manager->RelativeInput(), Vec3(0.0f)) << "the stick writes Move only";

    pointer().Up(centre);
    Frames(1);
    EXPECT_EQ(stick.targetPoint, Vec2(0, 0));
    EXPECT_EQ(handle.AnchoredPosition(), Vec2(0, 0));
    EXPECT_EQ(manager->Move(), Vec3(0.0f));
    world().DestroyImmediate(stick.GetGameObject());
  }
}

TEST_F(MobileControlsTest, ACameraStickDrivesTheScrollViewWithItsInversions) {
  game::MobileJoystick& stick = MakeStick();
  stick.IsCameraJoystick = true;
  stick.InvertY = true;
  Frames(1);
  pointer().Down(StickCentre() + Vec2(50, 50));
  Frames(1);
  EXPECT_EQ(manager->ScrollView(), Vec2(0.5f, -0.5f));
  EXPECT_EQ(manager->Move(), Vec3(0.0f));
}

// A steered character's keyboard writes the move vector after the frame hooks; a stick no thumb
// rests on must not zero it in between, or an ability reading it in its frame hook (created
// after the stick, so run after it) never sees the keyboard's input. Held, the stick steers;
// released, it gives one (0, 0) and leaves the vector to the keyboard again.
TEST_F(MobileControlsTest, AnUntouchedStickLeavesTheMoveVectorToTheKeyboard) {
  game::MobileJoystick& stick = MakeStick();
  manager->manualUpdate = false;
  auto& reader = world().CreateObject("Reader").AddComponent<MoveReader>();
  reader.manager = manager;
  platform::Input& input = world().Service<platform::Input>();
  Frames(1);
  ASSERT_TRUE(stick.m_InputManager);

  input.SetAxis("Vertical", 1.0f);
  Frames(2);
  EXPECT_EQ(reader.seen, Vec3(0, 1, 0)) << "the keyboard's forward reaches the frame hooks";
  input.SetAxis("Vertical", 0.0f);
  Frames(1);

  const Vec2 centre = StickCentre();
  pointer().Down(centre + Vec2(50, 0));
  Frames(1);
  EXPECT_EQ(reader.seen, Vec3(0.5f, 0, 0)) << "a held stick steers";
  pointer().Up(centre);
  Frames(1);
  EXPECT_EQ(manager->Move(), Vec3(0.0f)) << "released: centred";

  input.SetAxis("Vertical", -1.0f);
  Frames(2);
  EXPECT_EQ(reader.seen, Vec3(0, -1, 0)) << "and the keyboard steers again";
}

}  // namespace
