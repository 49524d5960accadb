#pragma once
// RandomColor: gives a light one colour of a list, picked at random when first enabled, so a
// scene looks a little different on each visit.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/graphics/Light.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace game {

class RandomColor : public platform::Behaviour {
 public:
  platform::Ref<platform::Light> light;
  /// Must hold at least one colour.
  std::vector<platform::Color> colorList;

 protected:
  /// Picks with the World's seeded generator, so a seeded run repeats its colours.
  void Start() override;
};

}  // namespace game
