#pragma once
// cameraRay: on the arena's camera. Each physics step it casts a ray straight ahead; the score
// object it hits first is made see-through (so it does not hide the player), and made opaque
// again once the ray hits something else. See-through and opaque take every material
// property but the main texture from the material resources "touming" and "toumingOff".

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game {

class cameraRay : public platform::Behaviour {
 public:
  static constexpr const char* kSeeThroughMaterial = "touming";
  static constexpr const char* kOpaqueMaterial = "toumingOff";
  /// Layers the ray sees: all but layer 2, the one that ignores rays.
  static constexpr int kDefaultLayers = ~(1 << 2);

  /// The score object made see-through, or none.
  platform::Ref<platform::GameObject> hitObj;

 protected:
  void FixedUpdate() override;

 private:
  void ApplyMaterial(platform::GameObject& object, const char* materialName);
};

}  // namespace game
