#pragma once
// name: the label that floats behind a creature with its name (the template "name": this
// component on the root, the 3D text on the child "nameText"). Whoever creates the label sets
// parentObj and the text; the label picks its colour and follows, and removes itself once its
// creature is gone.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {
class TextMesh;
}

namespace game {

class name : public platform::Behaviour {
 public:
  static constexpr const char* kTextChild = "nameText";

  /// The creature followed.
  platform::Ref<platform::Transform> parentObj;
  /// Colours the label picks from at random; must not be empty.
  std::vector<platform::Color> colorList;

  /// The 3D text of the child "nameText", or null when the template lacks it.
  platform::TextMesh* Text() const;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
