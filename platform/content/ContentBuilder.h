#pragma once
// Creates the objects of a checked ContentTree. Every object is created with its hooks held
// back; fields and references are all set before the caller wakes the roots with
// World::ActivateTree, so a creation hook can read any reference of the file.

#include <vector>

#include "platform/content/ContentTree.h"

namespace platform {

class Transform;
class World;

/// Builds `tree` under `parent` (roots of the active scene when null). Returns the file's root
/// objects in file order; none of their hooks has run yet.
std::vector<GameObject*> BuildContentTree(World& world, const ContentTree& tree, Transform* parent);

}  // namespace platform
