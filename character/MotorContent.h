#pragma once
// Registration of the character motor's components for content: the system, the abilities,
// modifiers, health and its helpers, the pool and the test course's mover.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterMotorComponents(platform::ComponentRegistry& registry);

}  // namespace game
