// TutorialTrigger: the hint is up exactly while the player's character is in the volume.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "screens/TutorialTrigger.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using platform::GameObject;
using platform::Vec3;

// Moves kinematic bodies in and out of a trigger volume, runs a counted number of physics steps,
// and reads whether the hint object is active. Position, tag and active state are changed one at a
// time, so each test isolates one reason for the hint to appear or go. A change shows only after
// physics has stepped, so each check follows a PhysicsSteps call.
const Vec3 kOutside{6, 0, 0};
const Vec3 kInside{0, 0, 0};

class TutorialTriggerTest : public testkit::WorldFixture {
 protected:
  TutorialTriggerTest() {
    m_hint = &world().CreateObject("Hint");
    // Hidden from the start, so a visible hint can only come from the trigger.
    m_hint->SetActive(false);
    GameObject& volume = world().CreateObject("Volume");
    auto& box = volume.AddComponent<platform::BoxCollider>();
    // Reaches 1.5 from the origin. With a capsule radius of 0.3, kOutside at x = 6 is well clear
    // and kInside is at the centre.
    box.SetSize({3, 3, 3});
    box.SetTrigger(true);
    m_trigger = &volume.AddComponent<game::TutorialTrigger>();
    m_trigger->tutorialReference = *m_hint;

    m_player = &Character("Player", "Player");
  }

  // Builds a body that starts outside the volume. Player and crate share this set-up, so only the
  // name and tag tell them apart.
  GameObject& Character(const char* name, const char* tag) {
    GameObject& character = world().CreateObject(name);
    character.SetTag(tag);
    character.GetTransform().SetPosition(kOutside);
    auto& capsule = character.AddComponent<platform::CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.6f);
    auto& body = character.AddComponent<platform::Rigidbody>();
    // Kinematic and without gravity, the body stays where SetPosition puts it, and only the test
    // moves it.
    body.SetKinematic(true);
    body.SetUseGravity(false);
    return character;
  }

  /// Step frames until `n` more physics steps have run.
  void PhysicsSteps(int n) {
    auto& physics = world().Service<platform::PhysicsWorld>();
    // Counts physics steps because a frame may run none. At 0.02 s a step (100 steps are two
    // seconds), about four of these 0.005 s frames pass for each.
    const uint64_t target = physics.StepCount() + static_cast<uint64_t>(n);
    while (physics.StepCount() < target) world().Step(0.005f);
  }

  bool HintShown() const { return m_hint->ActiveSelf(); }

  GameObject* m_hint = nullptr;
  GameObject* m_player = nullptr;
  game::TutorialTrigger* m_trigger = nullptr;
};

TEST_F(TutorialTriggerTest, HintStaysUpWhileThePlayerStandsInside) {
  PhysicsSteps(2);
  EXPECT_FALSE(HintShown());

  m_player->GetTransform().SetPosition(kInside);
  PhysicsSteps(1);
  EXPECT_TRUE(HintShown());
  EXPECT_TRUE(m_trigger->enterTrigger);
  // Standing still for two seconds: the per-step check must not mistake it for vanishing.
  for (int step = 0; step < 100; ++step) {
    // One step per round, so a hint that flickers off for a single step is caught too.
    PhysicsSteps(1);
    ASSERT_TRUE(HintShown()) << "hidden after " << step + 1 << " steps inside";
  }
}

TEST_F(TutorialTriggerTest, LeavingHidesAndComingBackShowsAgain) {
  m_player->GetTransform().SetPosition(kInside);
  PhysicsSteps(3);
  ASSERT_TRUE(HintShown());

  m_player->GetTransform().SetPosition(kOutside);
  PhysicsSteps(1);
  EXPECT_FALSE(HintShown());
  EXPECT_FALSE(m_trigger->enterTrigger);

  m_player->GetTransform().SetPosition(kInside);
  PhysicsSteps(1);
  EXPECT_TRUE(HintShown());
}

TEST_F(TutorialTriggerTest, DeactivatedCharacterHidesTheHintWithinOneStep) {
  m_player->GetTransform().SetPosition(kInside);
  PhysicsSteps(3);
  ASSERT_TRUE(HintShown());

  // The position stays inside the volume, so it is the deactivation, not a move, that must hide
  // the hint.
  m_player->SetActive(false);
  PhysicsSteps(1);
  EXPECT_FALSE(HintShown());
  EXPECT_FALSE(m_trigger->enterTrigger);
}

TEST_F(TutorialTriggerTest, CharacterThatStopsBeingThePlayerInsideHidesTheHint) {
  m_player->GetTransform().SetPosition(kInside);
  PhysicsSteps(3);
  ASSERT_TRUE(HintShown());

  // No exit comes (the collider is still there); only the per-step check notices.
  m_player->SetTag("Untagged");
  // Allows two steps, where leaving and deactivating are given one.
  PhysicsSteps(2);
  EXPECT_FALSE(HintShown());
  EXPECT_FALSE(m_trigger->enterTrigger);
}

TEST_F(TutorialTriggerTest, OtherBodiesDoNotShowTheHint) {
  // Same shape and place as the player but another tag, so the overlap alone must not be enough.
  GameObject& crate = Character("Crate", "Untagged");
  crate.GetTransform().SetPosition(kInside);
  PhysicsSteps(3);
  EXPECT_FALSE(HintShown());

  // The player walking in next to it still counts, and the crate leaving changes nothing.
  m_player->GetTransform().SetPosition(kInside);
  PhysicsSteps(1);
  // The crate goes while the player is inside; its exit must not be taken for the player's.
  crate.GetTransform().SetPosition(kOutside);
  PhysicsSteps(3);
  EXPECT_TRUE(HintShown());
}

}  // namespace
