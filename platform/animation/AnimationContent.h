#pragma once
// Content for the animation module: controller assets ("Controllers/Character" ->
// resources/Controllers/Character.json), clip lists, and the Animator and ClipPlayer fields.

namespace platform {

class ComponentRegistry;
class Resources;

/// A list of clips as one resource (resources/<name>.json with {"clips": [...]}).
struct AnimationClipList;

void RegisterAnimationContent(ComponentRegistry& registry, Resources& resources);

}  // namespace platform
