/*
 * Turns a checked tree into live objects in two passes over the same list. The first creates
 * objects and components and records them in two tables, by object index and by slot; the second
 * runs the field writers, which get those tables through the BuildContext. Both passes count slots
 * in the same order, Transform first, so a slot number from the parser finds the right component.
 */
#include "platform/content/ContentBuilder.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/World.h"

namespace platform {

std::vector<GameObject*> BuildContentTree(World& world, const ContentTree& tree, Transform* parent) {
  std::vector<GameObject*> objects(tree.objects.size(), nullptr);
  std::vector<Component*> slots(tree.slotCount, nullptr);
  std::vector<GameObject*> roots;

  // 1. Objects and components, parents before children; nothing wakes yet.
  for (size_t i = 0; i < tree.objects.size(); ++i) {
    const ObjectDesc& desc = tree.objects[i];
    Transform* under = desc.parent < 0 ? parent : &objects[static_cast<size_t>(desc.parent)]->GetTransform();
    GameObject& go = world.CreateObject(desc.name, under, /*deferHooks*/ true);
    objects[i] = &go;
    if (desc.parent < 0) roots.push_back(&go);
    go.SetTag(desc.tag);
    go.SetLayer(desc.layer);
    if (!desc.active) go.SetActive(false);
    // With firstSlot 4 and two components, the Transform goes to slot 4 and the components to 5
    // and 6.
    uint32_t slot = desc.firstSlot;
    slots[slot++] = &go.GetTransform();
    for (const ComponentDesc& c : desc.components) {
      Component& component = c.type->Create(go);
      if (!c.enabled) component.SetEnabled(false);
      slots[slot++] = &component;
    }
  }

  // 2. Fields and references, once every target exists.
  const BuildContext build{&tree.referenceSlots, objects.data(), slots.data()};
  for (size_t i = 0; i < tree.objects.size(); ++i) {
    const ObjectDesc& desc = tree.objects[i];
    uint32_t slot = desc.firstSlot;
    Component& transform = *slots[slot++];
    for (const Writer<Component>& w : desc.transform) w(transform, build);
    for (const ComponentDesc& c : desc.components) {
      Component& component = *slots[slot++];
      for (const Writer<Component>& w : c.fields) w(component, build);
    }
  }
  return roots;
}

}  // namespace platform
