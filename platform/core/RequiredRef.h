#pragma once
// RequiredRef: the one check of a reference that content must set (or that a component must
// find at its creation). A missing one is a content fault, not a crash: it is logged with the
// object and the field to fix and what happens instead, and the caller gets nullptr to skip
// its work. Callers that hold a reference for a long time check it once (at creation), so the
// report appears once.

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace platform {

/// The target of `ref`, or nullptr after logging "<kind> on '<object>': <field> is not set
/// (or is gone); <consequence>." for `owner`'s object.
template <class T>
T* RequiredRef(const Component& owner, const Ref<T>& ref, std::string_view kind, std::string_view field,
               std::string_view consequence = "the step does nothing") {
  if (T* target = ref.Get()) return target;
  owner.GetWorld().GetLog().Error(std::string(kind) + " on '" + owner.GetGameObject().Name() + "': " +
                                  std::string(field) + " is not set (or is gone); " + std::string(consequence) + ".");
  return nullptr;
}

}  // namespace platform
