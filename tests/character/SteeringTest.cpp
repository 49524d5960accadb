// The Playground as a player meets it: the character reads the keyboard, the on-screen stick
// (its knob under the finger) and the on-screen buttons, a drag elsewhere turns the camera,
// the camera keeps behind the character, and the back button leads to the Menu.

#include <gtest/gtest.h>

#include <functional>

#include "app/GameSetup.h"
#include "character/CrouchAbility.h"
#include "character/JumpAbility.h"
#include "character/ThirdPersonSystem.h"
#include "platform/graphics/Camera.h"
#include "platform/core/World.h"
#include "platform/input/FreeLookCamera.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerGestures.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using platform::Vec2;
using platform::Vec3;

// Plays the Playground scene through injected keys and pointer events, then reads the outcome from
// the character, the camera, the stick's knob or the active scene. SetUp loads the scene and finds
// the character before a test body starts. Injected input takes effect as frames run, so each test
// injects, advances some frames and only then checks. The members are public because the press and
// release functions in the run table work on the fixture from outside.
class SteeredPlayground : public testkit::WorldFixture {
 public:
  // A failed ASSERT here makes GoogleTest skip the test body, which is why the tests use character
  // without checking it for null.
  void SetUp() override {
    ASSERT_TRUE(app::PrepareWorld(world(), HAKONIWA_CONTENT_DIR).Ok());
    ASSERT_TRUE(world().LoadSceneNow("Playground").Ok());
    Frames(10);
    character = world().FindWithTag("Player");
    ASSERT_NE(character, nullptr);
  }
  Vec3 Position() const { return character->GetTransform().Position(); }
  // Meant for failure messages only: the text of typeid names depends on the compiler, so checks
  // go through IsActive instead.
  std::string Ability() const {
    const auto* ability = character->GetComponent<game::ThirdPersonSystem>()->ActiveAbility();
    return ability ? std::string(typeid(*ability).name()) : "-";
  }
  template <class T>
  bool IsActive() const {
    // A dynamic_cast of null yields null, so having no active ability counts as false; a class
    // derived from T counts as true.
    return dynamic_cast<T*>(character->GetComponent<game::ThirdPersonSystem>()->ActiveAbility()) != nullptr;
  }
  // ASSERT cannot be used in a function that returns a value, so a missing object records a
  // failure and the test goes on with the point (0, 0).
  Vec2 Centre(const char* path) {
    platform::GameObject* object = world().Find(path);
    EXPECT_NE(object, nullptr) << path;
    return object ? platform::ui::ScreenCenter(*object) : Vec2(0.0f);
  }
  platform::ui::PointerInput& pointer() { return world().Service<platform::ui::PointerInput>(); }
  platform::Input& input() { return world().Service<platform::Input>(); }

  // Found once in SetUp and not looked up again, so it is good only while that scene stays loaded.
  platform::GameObject* character = nullptr;
};

// Held for a second, each way of running forward carries the character away from the camera.
struct RunCase {
  const char* name;
  // Takes the fixture as an argument because the table of cases is built before any fixture
  // exists.
  std::function<void(SteeredPlayground&)> press;
  std::function<void(SteeredPlayground&)> release;
};

class SteeredRun : public SteeredPlayground, public ::testing::WithParamInterface<RunCase> {};

TEST_P(SteeredRun, CarriesTheCharacterForward) {
  GetParam().press(*this);
  Frames(60);
  EXPECT_GT(Position().z, 2.0f);
  EXPECT_NEAR(Position().x, 0.0f, 0.3f);
  GetParam().release(*this);
  // Leaves half a second to come to rest, so that the next ten frames measure only leftover drift.
  Frames(30);
  const float stopped = Position().z;
  Frames(10);
  EXPECT_NEAR(Position().z, stopped, 0.05f) << "let go, it stops";
  // The camera stays behind it, looking at it.
  const platform::Camera* camera = platform::Camera::Main(world());
  ASSERT_NE(camera, nullptr);
  const Vec3 eye = camera->GetTransform().Position();
  EXPECT_LT(eye.z, Position().z - 4.0f);
  // Both vectors have unit length, so a dot product above 0.9 means the character is within about
  // 26 degrees of the view's centre line.
  EXPECT_GT(platform::math::Dot(camera->GetTransform().Forward(), platform::math::Normalized(Position() - eye)), 0.9f);
}

const RunCase kRuns[] = {
    {"keyboard", [](SteeredPlayground& t) { t.input().InjectKey(platform::Key::W, true); },
     [](SteeredPlayground& t) { t.input().InjectKey(platform::Key::W, false); }},
    {"stick",
     [](SteeredPlayground& t) {
       const Vec2 centre = t.Centre("HUD/Controls/MoveStick");
       // The same pointer id, 3, must run through the press, the moves and the release for them to
       // count as one finger.
       t.pointer().Down(centre, 3);
       t.pointer().Move(centre + Vec2(0, 60), 3);
       t.pointer().Move(centre + Vec2(0, 200), 3);  // past the rim: full deflection
     },
     [](SteeredPlayground& t) { t.pointer().Up(t.Centre("HUD/Controls/MoveStick") + Vec2(0, 200), 3); }},
};

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Controls, SteeredRun, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SteeredPlayground, TheStickKnobFollowsTheFingerUpToTheRim) {
  const Vec2 centre = Centre("HUD/Controls/MoveStick");
  auto* knob = world().Find("HUD/Controls/MoveStick/Knob")->GetComponent<platform::ui::RectTransform>();
  pointer().Down(centre, 1);
  pointer().Move(centre + Vec2(40, 30), 1);
  Frames(2);
  // Pointer positions are in screen pixels but the knob's position is in the HUD's own units,
  // hence the division by scale: at a scale of 0.5, 40 pixels would be 80 units.
  const float scale = world().Find("HUD")->GetComponent<platform::ui::RectTransform>()->GetTransform().LossyScale().x;
  EXPECT_NEAR(knob->AnchoredPosition().x, 40.0f / scale, 1.0f);
  EXPECT_NEAR(knob->AnchoredPosition().y, 30.0f / scale, 1.0f);
  pointer().Move(centre + Vec2(0, 500), 1);
  Frames(2);
  EXPECT_NEAR(knob->AnchoredPosition().x, 0.0f, 1.0f);
  EXPECT_NEAR(knob->AnchoredPosition().y, 120.0f, 1.0f) << "held at the rim of the 240-pixel base";
  pointer().Up(centre, 1);
  Frames(2);
  EXPECT_NEAR(knob->AnchoredPosition().y, 0.0f, 1e-3f);
}

// A tap on an on-screen button and a key press both reach the character's abilities.
TEST_F(SteeredPlayground, OnScreenButtonsAndKeysPressTheSameButtons) {
  platform::ui::Tap(world(), Centre("HUD/Controls/Jump"));
  Frames(6);
  EXPECT_TRUE(IsActive<game::JumpAbility>()) << Ability();
  // Gives the first jump time to end; otherwise it could still be active and satisfy the check
  // meant for the Space key.
  Frames(90);
  input().InjectKey(platform::Key::Space, true);
  // Press and release are both injected before a frame runs, so this also requires that a very
  // short key press is not lost.
  input().InjectKey(platform::Key::Space, false);
  Frames(6);
  EXPECT_TRUE(IsActive<game::JumpAbility>()) << Ability();
  Frames(90);
  platform::ui::Tap(world(), Centre("HUD/Controls/Crouch"));
  Frames(10);
  EXPECT_TRUE(IsActive<game::CrouchAbility>()) << Ability();
}

TEST_F(SteeredPlayground, ADragOnTheOpenScreenTurnsTheCamera) {
  auto* rig = world().FindObjectOfType<platform::FreeLookCamera>();
  ASSERT_NE(rig, nullptr);
  const float yaw = rig->m_Yaw;
  const Vec2 from(320, 800);
  pointer().Down(from, 2);
  // One frame per 10-pixel move makes this a gradual drag of 100 pixels rather than a single leap.
  for (int i = 1; i <= 10; ++i) {
    pointer().Move(from + Vec2(10.0f * i, 0), 2);
    Frames(1);
  }
  // Lifts at the last dragged point, so the release itself adds no movement.
  pointer().Up(from + Vec2(100, 0), 2);
  Frames(3);
  EXPECT_GT(rig->m_Yaw, yaw + 10.0f) << "dragged right, the view turns right";
  // Sampled three frames after the release; from here the yaw must hold still.
  const float turned = rig->m_Yaw;
  Frames(10);
  EXPECT_FLOAT_EQ(rig->m_Yaw, turned) << "let go, it stops turning";
}

TEST_F(SteeredPlayground, TheBackButtonLeadsToTheMenu) {
  platform::ui::Tap(world(), Centre("HUD/BackButton"));
  // The scene change needs frames to happen, and afterwards only the world is read, not the
  // character of the scene left behind.
  Frames(3);
  EXPECT_EQ(world().ActiveSceneName(), "Menu");
}

}  // namespace
