#pragma once
// Internal to platform/physics: Bullet's world, whose step works through the objects that may
// be awake instead of through every object and every pair. At a hundred times the arena's
// content the world no longer fits the caches, and walks that touch each of its objects every
// step (to find the few hundred awake among thousands asleep) cost more than the awake work
// itself. Results are the same bit for bit.
//
// The awake list holds every object that may be active: those active at the end of the last
// step, those the physics world woke since (it reports each one: MayBeAwake, for the bodies it
// prepares and the static triggers it wakes), those added since, and, inside the step, every
// body of every island the solver was given (Bullet wakes a sleeping body only inside such an
// island: its island has an awake member, or an awake kinematic body touches it). After the
// step the list keeps what is not asleep. So an object left off the list has been asleep
// (ISLAND_SLEEPING) since the end of a step in which it was on it.
// Each pass of Bullet's step visits the list instead of every object; what the full walk would
// do to an object off the list is nothing:
// - Saving kinematic motion, applying gravity, predicting poses, updating bounds, integrating
//   and syncing motion states: each acts only on objects that are active (or, for the kinematic
//   motion, not ISLAND_SLEEPING).
// - Clearing forces: forces are given only to active bodies (gravity, and the physics world's
//   forces after it woke the body), and are cleared at the end of each step the body is on
//   the list, so those of a body off it are zero.
// - The activation update: for a body asleep it sets its velocities to zero, which they are
//   since the end of the step it fell asleep in (it was on the list then; only the solver,
//   for bodies on the list, and the physics world, which wakes what it gives a new velocity,
// - Hit fractions: Bullet's island pass resets every object's anyway.
// - Updating bounds meets the objects in the world's order, as the full walk does (the order
//   in which bounds reach the broadphase decides the order of its pairs).
// - The collision pairs (StepDispatcher): Bullet tests only pairs with an active member; the
//   others are left untouched. The pair array is still read (in order, without reading the
//   objects of a pair the step does not test); the pairs are tested in its order, which
//   decides the order of new manifolds and with it the solver's.
// Further, as before:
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

#include <cstddef>
#include <vector>

namespace platform::detail {

/// Bullet's dispatcher, testing only the pairs that have a member on the awake list and is
/// active, in the pair array's order (see DynamicsWorld).
class StepDispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;

  /// The list it works from.
  void Follow(const std::vector<btCollisionObject*>& awake) { m_awake = &awake; }
  void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override;

 private:
  const std::vector<btCollisionObject*>* m_awake = nullptr;
  std::vector<const btBroadphaseProxy*> m_active;  // open addressing, by address
};

/// Bullet's solver, remembering the bodies of the islands it was given.
class StepSolver final : public btSequentialImpulseConstraintSolver {
 public:
  btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                      btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                      btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override;
  /// The bodies given since the last call (in no order, maybe repeated), then forgotten.
  std::vector<btCollisionObject*>& Solved() { return m_solved; }

 private:
  std::vector<btCollisionObject*> m_solved;
};

class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(StepDispatcher& dispatcher, btBroadphaseInterface& broadphase, StepSolver& solver,
                btCollisionConfiguration& configuration);

  /// `object` may be active in the next step: whatever wakes an object between steps reports it.
  void MayBeAwake(btCollisionObject& object);

  /// For tests: every step then checks, by a walk of all objects before and after it, that no
  /// object off the awake list is active, moving or pushed; Missed() counts those that were.
  void SetChecking(bool checking) { m_checking = checking; }
  size_t Missed() const { return m_missed; }

  int stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) override;
  void updateAabbs() override;
  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void removeRigidBody(btRigidBody* body) override;
  void synchronizeMotionStates() override;
  void clearForces() override;
  void applyGravity() override;

 protected:
  void saveKinematicState(btScalar timeStep) override;
  void predictUnconstraintMotion(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;
  void updateActivationState(btScalar timeStep) override;

 private:
  /// The rigid bodies on the list that Bullet keeps among its non-static ones.
  template <class Visit>
  void ForEachBody(Visit&& visit);
  void Forget(btCollisionObject& object);
  void Check();

  StepSolver& m_solver;
  std::vector<btCollisionObject*> m_awake;
  std::vector<btRigidBody*> m_bodies;
  bool m_checking = false;
  size_t m_missed = 0;
};

}  // namespace platform::detail
