#pragma once
// Registration of the character's components for content.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterCharacterComponents(platform::ComponentRegistry& registry);

}  // namespace game
