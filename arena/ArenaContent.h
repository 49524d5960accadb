#pragma once
// Content support of the arena: its components and their serialized fields. Needs the UI,
// physics, scene-graphics and audio registrations (the arena's fields name their types).

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterArenaComponents(platform::ComponentRegistry& registry);

}  // namespace game
