/*
 * Ties the component and field names that content uses to C++ types and members, through the one
 * registry passed in. A field not bound here, such as an offset, keeps the value its component
 * gives it.
 */
#include "screens/behaviours/BehavioursContent.h"

#include "platform/content/ComponentRegistry.h"
#include "screens/behaviours/AimPoint.h"
#include "screens/behaviours/CameraFollow.h"
#include "screens/behaviours/Hand.h"
#include "screens/behaviours/RandomColor.h"
#include "screens/behaviours/RelativePosition.h"
#include "screens/behaviours/RotateObject.h"
#include "screens/behaviours/ScreenShotBehaviour.h"

namespace game {

void RegisterBehaviourComponents(platform::ComponentRegistry& r) {
  // offset fields are recorded by the components themselves, so content does not set them.
  r.RegisterComponent<CameraFollow>().Field("player", &CameraFollow::player);
  // RelativePosition measures from this target in Awake, so the reference has to be in place by
  // then.
  r.RegisterComponent<RelativePosition>().Field("target", &RelativePosition::target);
  r.RegisterComponent<RotateObject>().Field("angularSpeed", &RotateObject::angularSpeed);
  r.RegisterComponent<ScreenShotBehaviour>().Field("Alpha", &ScreenShotBehaviour::Alpha);
  r.RegisterComponent<RandomColor>()
      .Field("light", &RandomColor::light)
      .Field("colorList", &RandomColor::colorList);
  // The marker has no fields; registering the type is enough.
  r.RegisterComponent<AimPoint>();
  // Gives the two values of m_side, bound below, their names in content.
  r.RegisterEnum<Hand::HandSide>("Hand.HandSide", {{"Left", Hand::HandSide::Left}, {"Right", Hand::HandSide::Right}});
  r.RegisterComponent<Hand>().Field("m_side", &Hand::m_side);
}

}  // namespace game
