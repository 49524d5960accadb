#pragma once
// WorldFixture: a fresh World for every test, stepped at 60 frames a second by default.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace testkit {

class WorldFixture : public ::testing::Test {
 protected:
  platform::World& world() { return *m_world; }
  platform::Log& log() { return m_world->GetLog(); }
  void Frames(int n, float dt = 1.0f / 60.0f) { m_world->StepFrames(n, dt); }
  void Seconds(double s, float dt = 1.0f / 60.0f) { m_world->StepSeconds(s, dt); }
  /// Tear the World down while the test's own members (call logs, counters) still live: its
  /// objects' destroy hooks may still write to them.
  void TearDown() override { m_world.reset(); }

  std::unique_ptr<platform::World> m_world = std::make_unique<platform::World>();
};

/// Remembers the frame phase in progress. It ranks first among services, so code resumed by
/// any service can read the phase it runs in.
class PhaseProbe : public platform::WorldService {
 public:
  platform::ServiceOrder Order() const override { return platform::ServiceOrder::Probe; }
  void OnPhase(platform::FramePhase phase) override { m_phase = phase; }
  platform::FramePhase Phase() const { return m_phase; }

 private:
  platform::FramePhase m_phase = platform::FramePhase::EndOfFrame;
};

/// A behaviour to own routines and subscriptions; optionally runs a callback in Update.
class Host : public platform::Behaviour {
 public:
  std::function<void()> onUpdate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

/// Shared list of "Name.Hook" lines, so tests assert the order hooks ran in.
using CallLog = std::vector<std::string>;

/// A behaviour that records every lifecycle hook into a CallLog.
class RecordingBehaviour : public platform::Behaviour {
 public:
  RecordingBehaviour(CallLog& calls, std::string name) : m_calls(&calls), m_name(std::move(name)) {}
  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void FixedUpdate() override { Record("FixedUpdate"); }
  void Update() override { Record("Update"); }
  void LateUpdate() override { Record("LateUpdate"); }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }

 private:
  void Record(const char* hook) { m_calls->push_back(m_name + "." + hook); }
  CallLog* m_calls;
  std::string m_name;
};

}  // namespace testkit
