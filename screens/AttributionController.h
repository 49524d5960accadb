#pragma once
// AttributionController: connects the install-attribution service at start and on every
// resume from the background.

#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"

namespace platform {
class AttributionInstance;
}

namespace game {

class AttributionController : public platform::Behaviour {
 public:
  /// The service instance for the configured key; nullptr when the service is off.
  platform::AttributionInstance* BaseAttributionInstance();
  void ConnectAttribution();
  /// Send `eventName`, with `value` unless it is empty.
  void SendEvent(const std::string& eventName, const std::string& value = "");

  void OnApplicationPause(bool paused);

 protected:
  void Awake() override;
  void Start() override { ConnectAttribution(); }
  void OnDestroy() override;

 private:
  platform::AttributionInstance* _baseAttributionInstance = nullptr;
  uint64_t m_pauseListener = 0;
};

}  // namespace game
