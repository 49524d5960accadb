#pragma once
// RequiredRef: the one check every logic step makes of a reference the stage template must
// set. A missing one is a content fault: it is logged with the object and field to fix, and
// the step does nothing instead of crashing.

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace game {

/// The target of `ref`, or nullptr after logging that `owner`'s `field` must be set.
template <class T>
T* RequiredRef(const platform::Component& owner, const platform::Ref<T>& ref, std::string_view kind,
               std::string_view field) {
  if (T* target = ref.Get()) return target;
  owner.GetWorld().GetLog().Error(std::string(kind) + " on '" + owner.GetGameObject().Name() + "': " +
                                  std::string(field) + " is not set (or is gone); the step does nothing.");
  return nullptr;
}

}  // namespace game
