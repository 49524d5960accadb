#pragma once
// Registration of the logic steps, the scripted walk and the lion for content.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterLogicComponents(platform::ComponentRegistry& registry);

}  // namespace game
