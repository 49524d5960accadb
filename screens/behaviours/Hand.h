#pragma once
// Hand: marks a hand object of a character model and says which side it is.

#include "platform/core/Component.h"

namespace game {

class Hand : public platform::Component {
 public:
  enum class HandSide { Left = 0, Right = 1 };

  HandSide m_side = HandSide::Left;

  HandSide GetHandSide() const { return m_side; }
};

}  // namespace game
