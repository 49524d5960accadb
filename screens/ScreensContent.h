#pragma once
// Registration of the screens' components for content.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterScreensComponents(platform::ComponentRegistry& registry);

}  // namespace game
