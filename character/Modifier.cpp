/*
 * Keeps the given system for derived modifiers, replacing any earlier one.
 */
#include "character/Modifier.h"

#include "character/ThirdPersonSystem.h"

namespace game {

void Modifier::Initialize(ThirdPersonSystem* system) { m_System = system; }

}  // namespace game
