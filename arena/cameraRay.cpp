/*
 * Casts one ray per physics step from this object along its forward direction and swaps material
 * properties on the tagged object it hits. hitObj carries the state from step to step: it names
 * the one object that is see-through now, so a change of target restores the old object before it
 * alters the new one.
 */
#include "arena/cameraRay.h"

#include "arena/ArenaCommon.h"
#include "platform/content/Resources.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace game {

void cameraRay::FixedUpdate() {
  platform::World& world = GetWorld();
  const auto hit = world.Service<platform::PhysicsWorld>().Raycast(GetTransform().Position(), GetTransform().Forward(),
                                                                   platform::kInfinity, kDefaultLayers);
  // A miss changes nothing: the last object stays see-through until the ray hits something else.
  if (!hit) return;
  platform::GameObject* object = hit->hitObject.Get();
  if (!object) return;
  if (object->CompareTag(arena::kTagScoreObject)) {
    // Still the same object: its material is already swapped, so nothing is loaded or copied
    // again.
    if (object == hitObj.Get()) return;
    if (platform::GameObject* previous = hitObj.Get()) ApplyMaterial(*previous, kOpaqueMaterial);
    hitObj = object;
    ApplyMaterial(*object, kSeeThroughMaterial);
  } else if (platform::GameObject* previous = hitObj.Get()) {
    ApplyMaterial(*previous, kOpaqueMaterial);
    hitObj = nullptr;
  }
}

void cameraRay::ApplyMaterial(platform::GameObject& object, const char* materialName) {
  platform::World& world = GetWorld();
  auto* renderer = object.GetComponent<platform::MeshRenderer>();
  if (!renderer) renderer = object.GetComponentInChildren<platform::MeshRenderer>();
  if (!renderer) return;
  auto material = world.Service<platform::Resources>().Load<platform::Material>(materialName);
  if (!material) {
    world.GetLog().Error(std::string("cameraRay: no material \"") + materialName + "\": " + material.Message());
    return;
  }
  renderer->GetMaterial().CopyPropertiesFrom(**material);
}

}  // namespace game
