#pragma once
// ContentTree: a scene or template file after it was read and checked, before anything is
// created. Objects are listed parents before children; each owns a run of component slots
// (its Transform, then its components in file order) that references resolve to.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/content/FieldCodec.h"

namespace platform {

class ComponentType;

struct ComponentDesc {
  const ComponentType* type = nullptr;
  bool enabled = true;
  std::vector<Writer<Component>> fields;
};

struct ObjectDesc {
  std::string name;
  std::string tag;
  int layer = 0;
  bool active = true;
  int32_t parent = -1;     ///< index of the parent object in the file; -1 for a root
  uint32_t firstSlot = 0;  ///< slot of its Transform; its components follow
  std::vector<Writer<Component>> transform;
  std::vector<ComponentDesc> components;
};

struct ContentTree {
  std::string file;
  std::vector<ObjectDesc> objects;
  std::vector<int32_t> referenceSlots;  ///< reference index -> object index or component slot
  uint32_t slotCount = 0;
};

}  // namespace platform
