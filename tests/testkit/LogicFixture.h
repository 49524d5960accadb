#pragma once
// Shared pieces of the logic and character-input tests: a World with a main camera, the
// character's input manager, the stage state, and logic steps that record what they did.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/CharacterInputManager.h"
#include "platform/animation/AnimatorController.h"
#include "platform/graphics/Camera.h"
#include "platform/core/World.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/routine/Waits.h"
#include "stage/BaseLogic.h"
#include "stage/IngameManager.h"
#include "tests/testkit/StageFixture.h"
#include "tests/testkit/WorldFixture.h"

namespace logictest {

/// Parses a controller, failing the test with the loader's message when it does not load.
inline platform::AnimatorController::Shared Controller(const std::string& json) {
  auto result = platform::AnimatorController::Parse(json, "test.json");
  EXPECT_TRUE(result.Ok()) << (result.Ok() ? "" : result.Message());
  return result.Ok() ? result.Value() : nullptr;
}

/// Counts its executions, runs a hook (tests snapshot state in it), then continues its chain.
using CountLogic = testkit::RecordingLogic;
/// A step that takes time: logs "<name> start" and "<name> waits" up to its first wait, and
/// "<name> resumes" a frame later.
class WaitingLogic : public game::BaseLogic {
 public:
  std::vector<std::string>* calls = nullptr;
  void Execution() override {
    calls->push_back(GetGameObject().Name() + " start");
    platform::StartRoutine(*this, Steps());
  }

 private:
  platform::Routine Steps() {
    calls->push_back(GetGameObject().Name() + " waits");
    co_await platform::WaitNextFrame{};
    calls->push_back(GetGameObject().Name() + " resumes");
  }
};

class LogicFixture : public testkit::WorldFixture {
 protected:
  /// The main camera, turned `yaw` degrees about up and pitched `pitch` degrees down.
  platform::GameObject& MakeCamera(float yaw = 0.0f, float pitch = 0.0f) {
    platform::GameObject& go = world().CreateObject("Main Camera");
    go.SetTag(platform::Camera::kMainCameraTag);
    go.AddComponent<platform::Camera>();
    go.GetTransform().SetRotation(platform::math::Euler(pitch, yaw, 0.0f));
    return go;
  }

  game::CharacterInputManager& MakeInputManager(const std::string& name = "Character") {
    return world().CreateObject(name).AddComponent<game::CharacterInputManager>();
  }

  game::IngameManager& Manager() {
    if (!m_manager) m_manager = &world().CreateObject("IngameManager").AddComponent<game::IngameManager>();
    return *m_manager;
  }

  template <class T>
  T& MakeLogic(const std::string& name) {
    return world().CreateObject(name).AddComponent<T>();
  }

  /// Lines of the log at error level.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& entry : m_world->GetLog().Entries()) {
      if (entry.level == platform::LogLevel::Error) out.push_back(entry.text);
    }
    return out;
  }

 private:
  game::IngameManager* m_manager = nullptr;
};

}  // namespace logictest
