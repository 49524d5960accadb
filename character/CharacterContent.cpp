#include "character/CharacterContent.h"

#include "character/GlobalEvents.h"
#include "platform/content/ComponentRegistry.h"

namespace game {

void RegisterCharacterComponents(platform::ComponentRegistry& r) { r.RegisterComponent<GlobalEvents>(); }

}  // namespace game
