// The install-attribution hook: connects at start and on every resume when a valid key is
// configured, skips everything without one, and never writes the key to the log.

#include "screens/AttributionController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/attribution/AttributionService.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"
#include "platform/settings/SettingsStore.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using platform::AttributionService;

// Drives the controller through a real world: a key goes into the settings store, the controller
// is created and run for a frame, and the application service is paused and resumed. The outcome
// is read from the attribution instance's counters and events and from the log. The key has to be
// configured before the controller starts, and the environment variable is removed for each test
// so that only the settings decide.
constexpr const char* kValidKey = "Q7ZK4M2X9PLT6W3RB8YN5C1VHD0SJFGA";
constexpr const char* kPauseLine = "AttributionController#OnApplicationPause: バックグラウンドへ遷移";
constexpr const char* kResumeLine = "AttributionController#OnApplicationPause: バックグラウンドから復帰";

class Attribution : public testkit::WorldFixture {
 protected:
  Attribution() {
    // The key comes from the build's settings; the tests set their own.
    if (const char* env = std::getenv(AttributionService::kEnvironmentKey)) m_savedEnv = env;
    ::unsetenv(AttributionService::kEnvironmentKey);
  }
  // Puts the variable back for whatever runs later in this process; if it was not set before, it
  // stays unset.
  ~Attribution() override {
    if (m_savedEnv) ::setenv(AttributionService::kEnvironmentKey, m_savedEnv->c_str(), 1);
  }
  void ConfigureKey(const std::string& key) {
    world().Service<platform::SettingsStore>().SetString(AttributionService::kSettingsKey, key);
  }
  // The frame lets the new component's start hook run, so on return the controller has already
  // decided whether it has a key.
  game::AttributionController& Start() {
    auto& controller = world().CreateObject("Attribution").AddComponent<game::AttributionController>();
    Frames(1);
    return controller;
  }
  // Goes through the application service instead of calling the controller, so the delivery of the
  // notification is tested too.
  void Pause(bool paused) { world().Service<platform::Application>().SetPaused(paused); }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const auto& e : log().Entries()) out.push_back(e.text);
    return out;
  }
  bool LogMentions(std::string_view text) { return log().Contains(text); }

  std::optional<std::string> m_savedEnv;
};

TEST_F(Attribution, AValidKeyConnectsAtStartAndOnEveryResume) {
  ConfigureKey(kValidKey);
  game::AttributionController& controller = Start();
  platform::AttributionInstance* instance = controller.BaseAttributionInstance();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->ConnectCount(), 1);

  Pause(true);
  // Only resuming connects: the count stays at 1 through the pause, then goes to 2 and 3 with the
  // two resumes.
  EXPECT_EQ(instance->ConnectCount(), 1);
  Pause(false);
  EXPECT_EQ(instance->ConnectCount(), 2);
  Pause(true);
  Pause(false);
  EXPECT_EQ(instance->ConnectCount(), 3);
  // The list is exact, so connecting must not add a log line of its own.
  EXPECT_EQ(Lines(), (std::vector<std::string>{kPauseLine, kResumeLine, kPauseLine, kResumeLine}));

  controller.SendEvent("tutorial_done");
  controller.SendEvent("stage_clear", "3");
  ASSERT_EQ(instance->Events().size(), 2u);
  EXPECT_EQ(instance->Events()[0].name, "tutorial_done");
  // An event sent without a value keeps it absent, which is distinct from an empty string.
  EXPECT_FALSE(instance->Events()[0].value.has_value());
  EXPECT_EQ(instance->Events()[1].value, std::optional<std::string>("3"));
  EXPECT_FALSE(LogMentions(kValidKey));

  // Gone with its object: later pauses reach nobody.
  world().Destroy(controller.GetGameObject());
  // The frame lets the destruction finish before the log is cleared; from here on the instance
  // pointer must not be used.
  Frames(1);
  log().Clear();
  Pause(true);
  Pause(false);
  EXPECT_TRUE(log().Entries().empty());
}

TEST_F(Attribution, WithoutAKeyEveryCallIsSkippedQuietly) {
  game::AttributionController& controller = Start();
  EXPECT_EQ(controller.BaseAttributionInstance(), nullptr);
  // With no instance behind them, these calls must return without effect and without logging.
  controller.ConnectAttribution();
  controller.SendEvent("tutorial_done", "1");
  Pause(true);
  Pause(false);
  // Only the two lifecycle lines: nothing about a key.
  EXPECT_EQ(Lines(), (std::vector<std::string>{kPauseLine, kResumeLine}));
}

TEST_F(Attribution, AMalformedKeyTurnsTheServiceOffWithoutShowingTheKey) {
  // Each key breaks one rule: lower-case letters, 33 characters instead of 32, and a hyphen in a
  // key of the right length.
  const std::string kBadKeys[] = {"q7zk4m2x9plt6w3rb8yn5c1vhd0sjfga", std::string(kValidKey) + "X", "Q7ZK4M2X9PLT6W3R-8YN5C1VHD0SJFGA"};
  for (const std::string& bad : kBadKeys) {
    SCOPED_TRACE(bad);
    // A new world for each key, so the settings and the controller of the previous round do not
    // carry over.
    m_world = std::make_unique<platform::World>();
    ConfigureKey(bad);
    game::AttributionController& controller = Start();
    EXPECT_EQ(controller.BaseAttributionInstance(), nullptr);
    controller.SendEvent("tutorial_done");
    // Counted after SendEvent, so a skipped event must not repeat the warning given at start.
    EXPECT_EQ(log().Count(platform::LogLevel::Warning), 1u) << "said once that attribution is off";
    EXPECT_FALSE(LogMentions(bad));
  }
}

}  // namespace
