#pragma once
// Shared pieces of the animation tests: a World with one object carrying an Animator built
// from inline JSON, and a state behaviour that records its hooks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/core/GameObject.h"
#include "tests/testkit/WorldFixture.h"

namespace animtest {

/// Parses `json`, failing the test (with the loader's message) when it does not load.
inline platform::AnimatorController::Shared Controller(const std::string& json) {
  auto result = platform::AnimatorController::Parse(json, "test.json");
  EXPECT_TRUE(result.Ok()) << (result.Ok() ? "" : result.Message());
  return result.Ok() ? result.Value() : std::make_shared<platform::AnimatorController>();
}

/// Records "Enter <full path>", "Update ...", "Exit ..." lines into a shared list.
class RecordingStateBehaviour : public platform::StateBehaviour {
 public:
  RecordingStateBehaviour(std::vector<std::string>& calls, std::string state, bool recordUpdates = false)
      : m_calls(&calls), m_state(std::move(state)), m_recordUpdates(recordUpdates) {}
  void OnStateEnter(platform::Animator&, const platform::AnimatorStateInfo& info, int) override {
    Record("Enter", info);
  }
  void OnStateUpdate(platform::Animator&, const platform::AnimatorStateInfo& info, int) override {
    if (m_recordUpdates) Record("Update", info);
  }
  void OnStateExit(platform::Animator&, const platform::AnimatorStateInfo& info, int) override {
    Record("Exit", info);
  }

 private:
  void Record(const char* hook, const platform::AnimatorStateInfo& info) {
    // The info handed over must describe the state the behaviour is attached to.
    EXPECT_TRUE(info.IsName(m_state)) << hook << " " << m_state;
    m_calls->push_back(std::string(hook) + " " + m_state);
  }
  std::vector<std::string>* m_calls;
  std::string m_state;
  bool m_recordUpdates;
};

class AnimatorFixture : public testkit::WorldFixture {
 protected:
  platform::Animator& MakeAnimator(const std::string& json, const std::string& name = "Actor") {
    platform::GameObject& go = world().CreateObject(name);
    return go.AddComponent<platform::Animator>(Controller(json));
  }
  /// Attach a recorder to each named state.
  void Record(platform::Animator& animator, const std::vector<std::string>& states, bool updates = false) {
    for (const std::string& s : states) {
      ASSERT_TRUE(animator.AddStateBehaviour(s, std::make_shared<RecordingStateBehaviour>(calls, s, updates)));
    }
  }
  std::vector<std::string> calls;
};

}  // namespace animtest
