/*
 * Awake subscribes to the object's pointer source and forwards clicks and drops to two callbacks.
 * These are read when an event arrives, so they may be set after Awake.
 */
#include "stage/BaseObject.h"

#include "platform/core/GameObject.h"
#include "platform/rx/Subscription.h"
#include "platform/ui/PointerEventSource.h"

namespace game {

void BaseObject::Awake() {
  auto& source = platform::ui::PointerEventSource::Of(GetGameObject());
  source.OnClick()
      .ThrottleFirst(GetWorld(), kTapThrottleSeconds)
      .Subscribe([this](const platform::ui::PointerEventData&) {
        if (TouchEvent) TouchEvent();
      })
      .AddTo(GetGameObject());
  source.OnDrop()
      .Subscribe([this](const platform::ui::PointerEventData& e) {
        const platform::GameObject* dragged = e.dragObject.Get();
        if (dragged && dragged->CompareTag(kItemTag) && DropEvent) DropEvent(e);
      })
      .AddTo(GetGameObject());
}

}  // namespace game
