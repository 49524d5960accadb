#pragma once
// A character built in code with only probe abilities (no locomotion of its own), for tests of
// the system and the ability protocol, on the flat course of CharacterFixture.

#include <memory>
#include <string>
#include <vector>

#include "character/AnimatorManager.h"
#include "character/CharacterInputManager.h"
#include "character/ThirdPersonAbility.h"
#include "character/ThirdPersonSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/content/Resources.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/testkit/CharacterFixture.h"

namespace testkit {

/// An ability whose wishes the test sets, and which records what the protocol asked of it.
class ProbeAbility : public game::ThirdPersonAbility {
 public:
  ProbeAbility(CallLog& calls, std::string name) : m_calls(&calls), m_name(std::move(name)) {}

  bool wantsIn = false;
  bool wantsOut = false;
  bool forceIn = false;
  int enterAsks = 0;
  int exitAsks = 0;
  /// The latch as FixedUpdateAbility saw it, one entry per step while active.
  std::vector<bool> latchInStep;

  bool TryEnterAbility() override {
    ++enterAsks;
    return wantsIn;
  }
  bool ForceEnterAbility() override { return forceIn; }
  bool TryExitAbility() override {
    ++exitAsks;
    return wantsOut;
  }
  void FixedUpdateAbility() override { latchInStep.push_back(m_InputStateSet); }
  void OnEnterAbility() override {
    m_calls->push_back(m_name + ".enter");
    ThirdPersonAbility::OnEnterAbility();
  }
  void OnExitAbility() override {
    m_calls->push_back(m_name + ".exit");
    ThirdPersonAbility::OnExitAbility();
  }

 private:
  CallLog* m_calls;
  std::string m_name;
};

class BareCharacterFixture : public CharacterFixture {
 protected:
  struct Options {
    float capsuleRadius = 0.3f;
    float capsuleHeight = 1.8f;
    platform::Vec3 position{0.0f};
  };

  /// Ground and camera only (no template character), then a bare character with probes A and B.
  void MakeBare(const Options& options) {
    world().CreateObject("GlobalEvents").AddComponent<game::GlobalEvents>();
    platform::GameObject& camera = world().CreateObject("Camera");
    camera.SetTag(platform::Camera::kMainCameraTag);
    camera.AddComponent<platform::Camera>();
    AddBox("Ground", {0, -0.5f, 0}, {40, 1, 40});

    platform::GameObject& go = world().CreateObject("Bare", nullptr, true);
    go.SetLayer(15);
    go.SetTag("Player");
    go.GetTransform().SetPosition(options.position);
    auto& body = go.AddComponent<platform::Rigidbody>();
    body.SetMass(70);
    body.SetFreezeRotation(true, true, true);
    auto& capsule = go.AddComponent<platform::CapsuleCollider>();
    capsule.SetRadius(options.capsuleRadius);
    capsule.SetHeight(options.capsuleHeight);
    capsule.SetCenter({0, options.capsuleHeight / 2, 0});
    // Frictionless, as the character's own capsule: the speed a step gives is the speed it keeps.
    capsule.SetMaterial(std::make_shared<const platform::PhysicsMaterial>(
        platform::PhysicsMaterial{0.0f, 0.0f, 0.0f, platform::PhysicsCombine::Minimum, platform::PhysicsCombine::Average}));
    auto controller = world().Service<platform::Resources>().Load<platform::AnimatorController>("Controllers/Character");
    EXPECT_TRUE(controller.Ok()) << controller.Message();
    auto& animator = go.AddComponent<platform::Animator>(controller.Ok() ? controller.Value().Shared() : nullptr);
    animator.SetUpdateMode(platform::AnimatorUpdateMode::AnimatePhysics);
    go.AddComponent<game::CharacterInputManager>();
    go.AddComponent<game::AnimatorManager>();
    m_system = &go.AddComponent<game::ThirdPersonSystem>();
    m_a = &go.AddComponent<ProbeAbility>(calls, "A");
    m_b = &go.AddComponent<ProbeAbility>(calls, "B");
    world().ActivateTree(go);
    m_bare = &go;
    UseCharacter(go);
  }
  void MakeBare() { MakeBare(Options{}); }

  game::ThirdPersonSystem& sys() { return *m_system; }
  ProbeAbility& A() { return *m_a; }
  ProbeAbility& B() { return *m_b; }
  platform::GameObject& bare() { return *m_bare; }
  platform::Rigidbody& bareBody() { return *m_bare->GetComponent<platform::Rigidbody>(); }
  platform::CapsuleCollider& bareCapsule() { return *m_bare->GetComponent<platform::CapsuleCollider>(); }
  platform::Animator& bareAnimator() { return *m_bare->GetComponent<platform::Animator>(); }
  game::CharacterInputManager& bareInput() { return *m_bare->GetComponent<game::CharacterInputManager>(); }

  CallLog calls;

 private:
  game::ThirdPersonSystem* m_system = nullptr;
  ProbeAbility* m_a = nullptr;
  ProbeAbility* m_b = nullptr;
  platform::GameObject* m_bare = nullptr;
};

}  // namespace testkit
