#pragma once
// BaseObject: turns the pointer events on a stage object into a tap callback (throttled to
// one tap per 0.5 s) and a drop callback (only for things dragged from the item bar).

#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/ui/PointerEvents.h"

namespace game {

class BaseObject : public platform::Behaviour {
 public:
  /// Seconds after an accepted tap during which further taps are dropped.
  static constexpr double kTapThrottleSeconds = 0.5;
  /// Tag of the item bar's slots; drops of anything else are ignored.
  static constexpr const char* kItemTag = "Item";

  std::function<void()> TouchEvent;
  std::function<void(const platform::ui::PointerEventData&)> DropEvent;

 protected:
  /// Creation hook: subscribe to the object's clicks and drops for its whole life.
  void Awake() override;
};

}  // namespace game
