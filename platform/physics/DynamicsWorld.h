#pragma once
// Internal to platform/physics: Bullet's world, minus the work its step spends on bodies that
// cannot use it. Results are the same bit for bit:
// - Bullet predicts the pose of every dynamic body, asleep or not, into its interpolation
//   pose. A sleeping body's prediction is read by nothing: the step leaves it out of the
//   bounds update, the solver and the integration, and a body that wakes is predicted (woken
//   before the step) or integrated (woken inside it, which writes that pose) before anything
//   reads it. Its damping is zero (drag is applied by PrepareBodies), so skipping it is exact.
// - Predictive contacts are made only for bodies with a continuous-collision threshold, and no
//   body here has one: what remains of Bullet's pass is resetting each body's hit fraction.
// - A body without colliders (an empty shape) pairs with nothing and no query takes it: its
//   bounds are left where they are (a rag-doll's limbs following the character cost nothing).

#include <btBulletDynamicsCommon.h>

namespace platform::detail {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void updateAabbs() override;

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;
};

}  // namespace platform::detail
