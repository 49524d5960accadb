#pragma once
// Content support of the scene graphics components (platform/core): mesh renderers with their
// materials, lights, 3D text labels and cameras, plus two resource types:
//
//   Mesh      "Models/rock"       -> resources/Models/rock.obj  (Wavefront OBJ)
//   Material  "Materials/glass"   -> resources/Materials/glass.mat (JSON: color, mainTexture,
//                                    transparent)
//
// Call once per World before content is loaded:
//
//   platform::RegisterSceneGraphics(world.Service<platform::ComponentRegistry>(),
//                                   world.Service<platform::Resources>());
//
// Content names: MeshRenderer {primitive, mesh, material}; Material {color, mainTexture,
// transparent}; Light {type, color, intensity, range}; TextMesh {text, color, characterSize,
// fontSize, anchor, outlineColor, outlineWidth}; Camera {fieldOfView, nearClipPlane,
// farClipPlane, backgroundColor}.

#include <string>

#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/core/Result.h"

namespace platform {

class ComponentRegistry;
class Resources;

void RegisterSceneGraphics(ComponentRegistry& registry, Resources& resources);

/// Read a Wavefront OBJ text: v, vt, vn and f lines (polygons are fanned into triangles,
/// negative indices count from the end); other statements are ignored. Faces without normals
/// get smooth normals from the faces around each vertex. OBJ files are right-handed, the
/// engine is left-handed: x is mirrored and the winding reversed, so a model looks in the
/// game as it looked where it was made. Errors name `fileName` and the line.
Result<Mesh> ParseObj(const std::string& text, const std::string& fileName);

/// Read a material document ({"color": ..., "mainTexture": ..., "transparent": ...}; every key
/// optional, colours as in scenes). Unknown keys are errors.
Result<Material> ParseMaterial(const std::string& text, const std::string& fileName);

}  // namespace platform
