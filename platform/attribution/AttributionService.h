#pragma once
// The install-attribution service: reports the app's start and every resume, and named
// events with an optional value. It runs only with a valid API key, which is a setting
// (environment variable HAKONIWA_ATTRIBUTION_KEY, else the settings entry "attributionApiKey"),
// never a constant of the code, and never written to the log. Without a valid key there is no
// instance and every call is skipped. Nothing leaves the machine: reports are kept in the
// service (a later backend can forward them).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/WorldService.h"

namespace platform {

class World;

class AttributionInstance {
 public:
  /// Report a start or resume of the app.
  void Connect() { ++m_connects; }
  void SendEvent(const std::string& eventName) { m_events.push_back({eventName, std::nullopt}); }
  void SendEvent(const std::string& eventName, const std::string& value) {
    m_events.push_back({eventName, value});
  }

  struct Event {
    std::string name;
    std::optional<std::string> value;
  };
  int ConnectCount() const { return m_connects; }
  const std::vector<Event>& Events() const { return m_events; }

 private:
  int m_connects = 0;
  std::vector<Event> m_events;
};

class AttributionService final : public WorldService {
 public:
  static constexpr const char* kEnvironmentKey = "HAKONIWA_ATTRIBUTION_KEY";
  static constexpr const char* kSettingsKey = "attributionApiKey";

  explicit AttributionService(World& world) : m_world(&world) {}

  /// The instance for `apiKey`, or nullptr when the key is not 32 capital letters and digits.
  AttributionInstance* GetInstance(const std::string& apiKey);
  /// The key from the environment or the settings store; empty when neither has one.
  std::string ConfiguredKey() const;
  static bool IsValidKey(const std::string& apiKey);

 private:
  World* m_world;
  std::unique_ptr<AttributionInstance> m_instance;
  bool m_warned = false;
};

}  // namespace platform
