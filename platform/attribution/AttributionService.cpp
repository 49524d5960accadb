/*
 * Gates attribution behind a well-formed key: ConfiguredKey looks the key up, and GetInstance
 * answers with null for a malformed one or with a single instance that it creates on first use and
 * the service keeps owning.
 */
#include "platform/attribution/AttributionService.h"

#include <cstdlib>

#include "platform/core/World.h"
#include "platform/settings/SettingsStore.h"

namespace platform {

bool AttributionService::IsValidKey(const std::string& apiKey) {
  if (apiKey.size() != 32) return false;
  for (char c : apiKey) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

std::string AttributionService::ConfiguredKey() const {
  // A variable that is set but empty counts as unset, so the settings entry still applies.
  if (const char* env = std::getenv(kEnvironmentKey); env && *env) return env;
  return m_world->Service<SettingsStore>().GetString(kSettingsKey);
}

AttributionInstance* AttributionService::GetInstance(const std::string& apiKey) {
  if (!IsValidKey(apiKey)) {
    // Say that it is off and why, without ever printing the key itself.
    if (!m_warned && !apiKey.empty()) {
      m_world->GetLog().Warning("Attribution is off: the configured API key is not 32 capital letters and digits.");
    }
    m_warned = true;
    return nullptr;
  }
  if (!m_instance) m_instance = std::make_unique<AttributionInstance>();
  return m_instance.get();
}

}  // namespace platform
