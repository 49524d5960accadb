#pragma once
// Registration of the camera followers, spinners, markers and other small behaviours for content.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterBehaviourComponents(platform::ComponentRegistry& registry);

}  // namespace game
