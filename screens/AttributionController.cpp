/*
 * Reports events to the attribution service and connects to it from Start and after each return
 * from the background. Awake installs the pause listener and OnDestroy removes it, while the other
 * methods reach the service through one lazily fetched instance.
 */
#include "screens/AttributionController.h"

#include "platform/attribution/AttributionService.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"

namespace game {

platform::AttributionInstance* AttributionController::BaseAttributionInstance() {
  // A null result is not remembered as final: the next call asks the service again.
  if (!_baseAttributionInstance) {
    auto& service = GetWorld().Service<platform::AttributionService>();
    _baseAttributionInstance = service.GetInstance(service.ConfiguredKey());
  }
  return _baseAttributionInstance;
}

void AttributionController::Awake() {
  // The listener captures a bare this, so it must be removed before the object goes away;
  // OnDestroy does that with the stored id.
  m_pauseListener = GetWorld().Service<platform::Application>().AddPauseListener(
      [this](bool paused) { OnApplicationPause(paused); });
}

void AttributionController::OnDestroy() {
  GetWorld().Service<platform::Application>().RemovePauseListener(m_pauseListener);
}

void AttributionController::ConnectAttribution() {
  if (platform::AttributionInstance* instance = BaseAttributionInstance()) instance->Connect();
}

void AttributionController::SendEvent(const std::string& eventName, const std::string& value) {
  platform::AttributionInstance* instance = BaseAttributionInstance();
  if (!instance) return;
  // An empty value selects the overload that sends the name alone.
  if (value.empty()) {
    instance->SendEvent(eventName);
  } else {
    instance->SendEvent(eventName, value);
  }
}

void AttributionController::OnApplicationPause(bool paused) {
  if (paused) {
    GetWorld().GetLog().Info("AttributionController#OnApplicationPause: バックグラウンドへ遷移");
  } else {
    GetWorld().GetLog().Info("AttributionController#OnApplicationPause: バックグラウンドから復帰");
    ConnectAttribution();
  }
}

}  // namespace game
