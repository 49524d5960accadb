#pragma once
// The built-in meshes, generated once in code: shapes and sizes as MeshRenderer.h lists them.
// Every triangle faces outwards (cross(b - a, c - a) along the outward normal) and textures
// read unmirrored from outside.

#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"

namespace platform::render {

/// `segments` around the y axis for the round shapes (at least 3).
Mesh MakePrimitive(PrimitiveType type, int segments = 32);

}  // namespace platform::render
