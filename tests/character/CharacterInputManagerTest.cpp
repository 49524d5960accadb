#include "character/CharacterInputManager.h"

#include <gtest/gtest.h>

#include "platform/input/FreeLookCamera.h"
#include "platform/input/Input.h"
#include "tests/testkit/LogicFixture.h"

using game::CharacterInputManager;
using game::InputButton;
using game::InputReference;
using platform::Vec2;
using platform::Vec3;

namespace {

class CharacterInputManagerTest : public logictest::LogicFixture {
 protected:
  platform::Input& input() { return world().Service<platform::Input>(); }
};

void ExpectVec(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(CharacterInputManagerTest, AutoMoveIsRelativeToTheCamera) {
  struct Case {
    float yaw, pitch;
    Vec2 move;
    Vec3 relative;
  };
  const Case kCases[] = {
      {0, 0, {1, 0}, {1, 0, 0}},     // looking along +z: the stick's x is world +x
      {0, 0, {0, 1}, {0, 0, 1}},
      {0, 0, {-1, 1}, {-1, 0, 1}},   // diagonal keeps its length of sqrt(2)
      {0, 0, {0, 0}, {0, 0, 0}},     // released
      {90, 0, {0, 1}, {1, 0, 0}},    // turned to look along +x
      {90, 0, {1, 0}, {0, 0, -1}},
      {0, 30, {0, 1}, {0, 0, 1}},    // looking down: forward is flattened to full length
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch << " move " << c.move.x << "," << c.move.y);
    platform::GameObject& camera = MakeCamera(c.yaw, c.pitch);
    CharacterInputManager& manager = MakeInputManager();
    ASSERT_EQ(manager.m_Camera.Get(), &camera);
    manager.AutoMove(c.move);
    ExpectVec(manager.RelativeInput(), c.relative);
    EXPECT_EQ(manager.Move(), Vec3(c.move.x, c.move.y, 0));
    world().DestroyImmediate(camera);
  }
}

TEST_F(CharacterInputManagerTest, WritingMoveLeavesTheRelativeInputAlone) {
  MakeCamera();
  CharacterInputManager& manager = MakeInputManager();
  manager.AutoMove({0, 1});
  manager.SetMove({1, 0, 7});
  EXPECT_EQ(manager.Move(), Vec3(1, 0, 0));
  ExpectVec(manager.RelativeInput(), {0, 0, 1});
  manager.MoveRelative();
  ExpectVec(manager.RelativeInput(), {1, 0, 0});
}

TEST_F(CharacterInputManagerTest, AnExplicitCameraWinsOverTheMainOne) {
  MakeCamera(0);
  platform::GameObject& side = world().CreateObject("Side Camera");
  side.GetTransform().SetRotation(platform::math::Euler(0, 90, 0));
  platform::GameObject& go = world().CreateObject("Character", nullptr, true);
  auto& manager = go.AddComponent<CharacterInputManager>();
  manager.m_Camera = side;
  world().ActivateTree(go);
  manager.AutoMove({0, 1});
  ExpectVec(manager.RelativeInput(), {1, 0, 0});
}

TEST_F(CharacterInputManagerTest, WithoutACameraItSaysSoOnceAndAutoMoveMovesNothing) {
  // A camera that is not tagged as the main one does not count.
  world().CreateObject("Untagged Camera").AddComponent<platform::Camera>();
  CharacterInputManager& manager = MakeInputManager();
  EXPECT_EQ(Errors(), std::vector<std::string>{CharacterInputManager::kNoCameraError});
  manager.AutoMove({1, 1});
  Frames(3);
  EXPECT_EQ(manager.RelativeInput(), Vec3(0.0f));
  EXPECT_EQ(manager.Move(), Vec3(1, 1, 0));
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(CharacterInputManagerTest, GetInputReferenceSelectsTheTableButton) {
  MakeCamera();
  CharacterInputManager& m = MakeInputManager();
  struct Case {
    int reference;
    std::shared_ptr<InputButton> CharacterInputManager::*button;
    const char* inputName;
  };
  const Case kCases[] = {
      {0, &CharacterInputManager::jumpButton, "Jump"},
      {1, &CharacterInputManager::walkButton, "Walk"},
      {2, &CharacterInputManager::rollButton, "Roll"},
      {3, &CharacterInputManager::crouchButton, "Crouch"},
      {4, &CharacterInputManager::crawlButton, "Crawl"},
      {5, &CharacterInputManager::dropButton, "Drop"},
      {6, &CharacterInputManager::interactButton, "Interact"},
      {7, &CharacterInputManager::toggleWeaponButton, "Toggle"},
      {8, &CharacterInputManager::rightWeaponButton, "RightWeapon"},
      {9, &CharacterInputManager::leftWeaponButton, "LeftWeapon"},
      {10, &CharacterInputManager::zoomButton, "Zoom"},
      {11, &CharacterInputManager::fireButton, "Fire"},
      {12, &CharacterInputManager::reloadButton, "Reload"},
      {13, &CharacterInputManager::action01, ""},
      {14, &CharacterInputManager::action02, ""},
      {15, &CharacterInputManager::action03, ""},
      {99, &CharacterInputManager::walkButton, "Walk"},  // out of range: walk
      {-1, &CharacterInputManager::walkButton, "Walk"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.reference);
    const auto button = m.GetInputReference(static_cast<InputReference>(c.reference));
    ASSERT_TRUE(button);
    EXPECT_EQ(button, m.*c.button);
    EXPECT_EQ(button->InputName, c.inputName);
  }
}

TEST_F(CharacterInputManagerTest, ButtonsTakenBeforeCreationAreTheOnesItDrives) {
  MakeCamera();
  platform::GameObject& go = world().CreateObject("Character", nullptr, true);
  auto& manager = go.AddComponent<CharacterInputManager>();
  manager.m_JumpInputName = "Leap";
  const auto early = manager.jumpButton;
  world().ActivateTree(go);
  EXPECT_EQ(manager.jumpButton, early);
  EXPECT_EQ(early->InputName, "Leap");
}

TEST_F(CharacterInputManagerTest, DevicesAreReadOnlyWithoutManualUpdate) {
  MakeCamera();
  platform::KeyMap keys;
  keys.buttons["Jump"] = {platform::Key::Space};
  input().SetKeyMap(keys);
  CharacterInputManager& manager = MakeInputManager();
  ASSERT_TRUE(manager.manualUpdate);
  input().InjectKey(platform::Key::Space, true);
  Frames(1);
  EXPECT_FALSE(manager.jumpButton->WasPressed || manager.jumpButton->IsPressed);
  // Scripted presses still arrive, as one press: the edge ends after the next frame.
  manager.AutoCrawl();
  EXPECT_TRUE(manager.crawlButton->WasPressed);
  EXPECT_FALSE(manager.crawlButton->WasReleased || manager.crawlButton->IsPressed);
  Frames(1);
  EXPECT_FALSE(manager.crawlButton->WasPressed);

  manager.manualUpdate = false;
  input().InjectKey(platform::Key::Space, false);
  input().InjectKey(platform::Key::Space, true);
  Frames(1);  // the release
  EXPECT_TRUE(manager.jumpButton->WasReleased);
  EXPECT_FALSE(manager.crawlButton->WasPressed);  // the device read rewrites every button
  Frames(1);  // the press
  EXPECT_TRUE(manager.jumpButton->WasPressed && manager.jumpButton->IsPressed);
  Frames(1);
  EXPECT_FALSE(manager.jumpButton->WasPressed);
  EXPECT_TRUE(manager.jumpButton->IsPressed);
}

// A steered character (manualUpdate off): the keyboard's move axes and an on-screen stick both
// reach RelativeInput every frame; a keyboard let go stops the move once and then leaves the
// stick alone. With manualUpdate on, a written Move stays where the Part's script puts it.
TEST_F(CharacterInputManagerTest, ASteeredCharacterFollowsTheAxesAndTheStickEveryFrame) {
  MakeCamera(90);  // looking along +x: forward is world +x, right is world -z
  CharacterInputManager& manager = MakeInputManager();
  manager.SetMove({0, 1, 0});
  Frames(1);
  ExpectVec(manager.RelativeInput(), {0, 0, 0});  // manualUpdate: only AutoMove moves it

  manager.manualUpdate = false;
  Frames(1);
  ExpectVec(manager.RelativeInput(), {1, 0, 0});  // the stick's Move now steers

  input().SetAxis("Horizontal", 1.0f);
  Frames(1);
  EXPECT_EQ(manager.Move(), Vec3(1, 0, 0));
  ExpectVec(manager.RelativeInput(), {0, 0, -1});
  input().SetAxis("Horizontal", 0.0f);
  Frames(1);
  ExpectVec(manager.RelativeInput(), {0, 0, 0});  // let go: stops
  manager.SetMove({0, -1, 0});
  Frames(1);
  ExpectVec(manager.RelativeInput(), {-1, 0, 0});  // a centred keyboard leaves the stick alone
}

// While the cursor is not to be hidden, the manager keeps it free and visible every frame;
// the primary mouse button hands it back to whoever locks it, Escape frees it again.
TEST_F(CharacterInputManagerTest, CursorRule) {
  MakeCamera();
  CharacterInputManager& manager = MakeInputManager();
  const auto lockCursor = [&] {
    input().SetCursorLock(platform::CursorLockMode::Locked);
    input().SetCursorVisible(false);
  };
  const auto cursorFree = [&] {
    return input().CursorLock() == platform::CursorLockMode::None && input().CursorVisible();
  };
  lockCursor();
  Frames(2);
  EXPECT_FALSE(cursorFree()) << "hiding is the default: the manager leaves the cursor alone";

  input().InjectKey(platform::Key::Escape, true);
  Frames(2);
  EXPECT_FALSE(manager.m_HideCursor);
  EXPECT_TRUE(cursorFree());
  lockCursor();
  Frames(1);
  EXPECT_TRUE(cursorFree()) << "freed again every frame";

  input().InjectMouseButton(platform::MouseButton::Left, true);
  Frames(1);
  EXPECT_TRUE(manager.m_HideCursor);
  lockCursor();
  Frames(3);
  EXPECT_FALSE(cursorFree());
}

TEST_F(CharacterInputManagerTest, OrbitingCamerasGetTheScrollViewEachFrame) {
  MakeCamera();
  auto& rig = world().CreateObject("Rig").AddComponent<platform::FreeLookCamera>();
  CharacterInputManager& manager = MakeInputManager();
  ASSERT_EQ(manager.m_FreeLookCameras.size(), 1u);
  manager.SetScrollView({0.5f, -1.0f});
  Frames(1);
  EXPECT_EQ(rig.OrbitInput(), Vec2(0.5f, -1.0f));
  world().Destroy(rig.GetGameObject());
  Frames(2);  // a camera gone is skipped
  EXPECT_FALSE(manager.m_FreeLookCameras[0]);
}

}  // namespace
