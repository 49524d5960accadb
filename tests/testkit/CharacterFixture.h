#pragma once
// CharacterFixture: a World prepared like the game's (every component type, the real content
// folder), one frame per physics step (0.02 s), and the character made from the real template
// "Prefabs/Character". Either load the test course (LoadPlayground) or build a small course in
// code (MakeCourse: ground, camera, the event table, then the character) and add boxes to it.
// The character is driven only through its input manager, as the stage game drives it.

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "character/CharacterInputManager.h"
#include "character/CrawlAbility.h"
#include "character/CrouchAbility.h"
#include "character/FallAbility.h"
#include "character/FreeLocomotion.h"
#include "character/GlobalEvents.h"
#include "character/Health.h"
#include "character/InputButton.h"
#include "character/JumpAbility.h"
#include "character/RollAbility.h"
#include "character/Strafe.h"
#include "character/ThirdPersonAbility.h"
#include "character/ThirdPersonSystem.h"
#include "platform/content/Resources.h"
#include "platform/graphics/Camera.h"
#include "platform/core/TypeName.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/testkit/WorldFixture.h"

namespace testkit {

class CharacterFixture : public WorldFixture {
 protected:
  using Vec2 = platform::Vec2;
  using Vec3 = platform::Vec3;

  /// One frame is one physics step.
  static constexpr float kStep = 0.02f;
  static constexpr int kGroundLayer = 14;
  static constexpr int kCeilingLayer = 25;

  CharacterFixture() {
    auto prepared = app::PrepareWorld(world(), HAKONIWA_CONTENT_DIR);
    EXPECT_TRUE(prepared.Ok()) << prepared.Message();
  }

  // --- Courses ------------------------------------------------------------------------------

  /// The test course scene; the character is the object tagged "Player" in it.
  void LoadPlayground() {
    auto loaded = world().LoadSceneNow("Playground");
    ASSERT_TRUE(loaded.Ok()) << loaded.Message();
    FindCharacter();
    ASSERT_TRUE(m_character) << "the Playground has no object tagged Player";
    // The player steers there; these tests drive the input manager as the stage game does,
    // so the devices and the on-screen controls (which rewrite the buttons every frame) stay
    // out of it.
    input().manualUpdate = true;
    if (platform::GameObject* controls = world().Find("HUD/Controls")) controls->SetActive(false);
  }

  /// A course built in code: flat ground (top at y = 0, layer 14), a main camera looking along
  /// +z, the event table, and the character standing at `spawn`.
  void MakeCourse(const Vec3& spawn = Vec3(0.0f)) {
    world().CreateObject("GlobalEvents").AddComponent<game::GlobalEvents>();
    platform::GameObject& camera = world().CreateObject("Camera");
    camera.SetTag(platform::Camera::kMainCameraTag);
    camera.GetTransform().SetPosition({0, 10, -14});
    camera.GetTransform().SetEulerAngles({35, 0, 0});
    camera.AddComponent<platform::Camera>();
    AddBox("Ground", {0, -0.5f, 0}, {80, 1, 80});
    auto made = world().Service<platform::Resources>().Instantiate("Prefabs/Character", nullptr, spawn,
                                                                   platform::math::Identity());
    ASSERT_TRUE(made.Ok()) << made.Message();
    m_character = made.Value();
  }

  /// A static box (layer 14 unless given) centred at `center`.
  platform::GameObject& AddBox(const std::string& name, const Vec3& center, const Vec3& size, int layer = kGroundLayer) {
    platform::GameObject& box = world().CreateObject(name);
    box.SetLayer(layer);
    box.GetTransform().SetPosition(center);
    box.AddComponent<platform::BoxCollider>().SetSize(size);
    return box;
  }
  /// A ceiling slab (layer 25) whose underside is `height` above the ground, covering z0..z1.
  platform::GameObject& AddCeiling(float height, float z0, float z1, float x = 0.0f, float width = 3.0f) {
    return AddBox("Ceiling", {x, height + 0.2f, 0.5f * (z0 + z1)}, {width, 0.4f, z1 - z0}, kCeilingLayer);
  }

  // --- The character --------------------------------------------------------------------------

  /// The character; after a scene reload, call FindCharacter for the new one.
  platform::GameObject& character() {
    EXPECT_TRUE(m_character) << "the character is gone (a scene reload makes a new one: FindCharacter)";
    return *m_character;
  }
  bool CharacterAlive() const { return static_cast<bool>(m_character); }
  /// Drive another object (a character built in code) with the helpers below.
  void UseCharacter(platform::GameObject& character) { m_character = character; }
  void FindCharacter() { m_character = world().FindWithTag("Player"); }
  game::ThirdPersonSystem& system() { return *character().GetComponent<game::ThirdPersonSystem>(); }
  game::CharacterInputManager& input() { return *character().GetComponent<game::CharacterInputManager>(); }
  game::Health& health() { return *character().GetComponent<game::Health>(); }
  platform::Rigidbody& body() { return *character().GetComponent<platform::Rigidbody>(); }
  template <class T>
  T& ability() {
    T* a = character().GetComponent<T>();
    EXPECT_NE(a, nullptr) << "the character has no " << platform::TypeNameOf<T>();
    return *a;
  }
  template <class T>
  bool IsActive() {
    return dynamic_cast<T*>(system().ActiveAbility()) != nullptr;
  }
  /// The active ability's class name, "none" when idle, for readable failures.
  std::string ActiveName() {
    const game::ThirdPersonAbility* a = system().ActiveAbility();
    if (!a) return "none";
    if (dynamic_cast<const game::FreeLocomotion*>(a)) return "FreeLocomotion";
    if (dynamic_cast<const game::Strafe*>(a)) return "Strafe";
    if (dynamic_cast<const game::JumpAbility*>(a)) return "JumpAbility";
    if (dynamic_cast<const game::FallAbility*>(a)) return "FallAbility";
    if (dynamic_cast<const game::RollAbility*>(a)) return "RollAbility";
    if (dynamic_cast<const game::CrouchAbility*>(a)) return "CrouchAbility";
    if (dynamic_cast<const game::CrawlAbility*>(a)) return "CrawlAbility";
    return "another ability";
  }
  Vec3 Position() { return character().GetTransform().Position(); }
  float Yaw() { return character().GetTransform().EulerAngles().y; }

  /// Put the character at `position` at rest, facing +z.
  void PlaceAt(const Vec3& position, float yaw = 0.0f) {
    character().GetTransform().SetPositionAndRotation(position, platform::math::Euler(0, yaw, 0));
    body().SetVelocity(Vec3(0.0f));
  }
  /// World position of a course marker ("Markers/<name>").
  Vec3 Marker(const std::string& name) {
    platform::GameObject* marker = world().Find("Markers/" + name);
    EXPECT_NE(marker, nullptr) << "no marker " << name;
    return marker ? marker->GetTransform().Position() : Vec3(0.0f);
  }

  // --- Input, as the stage game gives it ------------------------------------------------------

  void Stick(const Vec2& move) { input().AutoMove(move); }
  /// A tap of a button: pressed for one frame, released the next (as an on-screen button gives
  /// it), stepping both frames.
  void Tap(std::shared_ptr<game::InputButton> game::CharacterInputManager::*button) {
    (input().*button)->SetButtonState(true, false, true);
    Step();
    (input().*button)->SetButtonState(false, true, false);
    Step();
    (input().*button)->SetButtonState(false, false, false);
  }

  // --- Time -----------------------------------------------------------------------------------

  void Step(int frames = 1) { world().StepFrames(frames, kStep); }
  void StepSecondsOf(double seconds) { Step(static_cast<int>(seconds / kStep + 0.5)); }
  /// Step until `done` holds (checked after each frame), at most `seconds`; whether it held.
  bool StepUntil(const std::function<bool()>& done, double seconds) {
    const int frames = static_cast<int>(seconds / kStep + 0.5);
    for (int i = 0; i < frames; ++i) {
      Step();
      if (done()) return true;
    }
    return false;
  }

  /// Every "Damage" event from now on: (target, amount).
  struct DamageEvent {
    platform::GameObject* target = nullptr;
    float amount = 0.0f;
  };
  std::vector<DamageEvent>& RecordDamage() {
    game::GlobalEvents::AddEvent(world(), "Damage",
                                 game::GameAction::Handler([this](platform::GameObject* target, const std::any& p) {
                                   const float* amount = std::any_cast<float>(&p);
                                   m_damage.push_back({target, amount ? *amount : -1.0f});
                                 }));
    return m_damage;
  }

 private:

  platform::Ref<platform::GameObject> m_character;
  std::vector<DamageEvent> m_damage;
};

}  // namespace testkit
