#pragma once
// Registration of the climbing components for content: the climbing base's fields, the ledge
// climbing, the climb jump's hand-over and the climbing inverse kinematics.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterClimbingComponents(platform::ComponentRegistry& registry);

}  // namespace game
