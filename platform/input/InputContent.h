#pragma once
// Content registration of the input module's components: the orbiting camera rig
// (FreeLookCamera) with its orbit, follow and wall settings. Call once per World before
// content is loaded.

namespace platform {

class ComponentRegistry;

void RegisterInputContent(ComponentRegistry& registry);

}  // namespace platform
