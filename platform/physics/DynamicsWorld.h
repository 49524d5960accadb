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
//   change them).
// - Hit fractions: Bullet's island pass resets every object's anyway.
// - Updating bounds meets the objects in the world's order, as the full walk does (the order
//   in which bounds reach the broadphase decides the order of its pairs).
// - The collision pairs (StepDispatcher): Bullet tests only pairs with an active member; the
//   others are left untouched. The pair array is still read (in order, without reading the
//   objects of a pair the step does not test); the pairs are tested in its order, which
//   decides the order of new manifolds and with it the solver's.
// - Islands (calculateSimulationIslands, solveConstraints): Bullet unites the two objects of
//   every pair of dynamic objects, walks every object to sort them into islands, puts to sleep
//   each island with nothing awake and wakes the sleepers of the others, walks every manifold
//   to find the solver's, and solves island by island. An island with no member on the list
//   and none an awake kinematic body may wake is asleep through and through: Bullet puts it
//   to sleep again and does not solve it. So only the islands of the list's dynamic objects
//   and of awake kinematic bodies' dynamic partners are built, from the pair cache, each with
//   the root Bullet's union-find reaches (its unions replayed in pair array order); the id is
//   the root's world index where Bullet's is its rank among dynamic objects: the same order,
//   and ids are only compared. The manifolds Bullet keeps are among those of these islands'
//   members and of the list (StepDispatcher keeps each object's), taken in the dispatcher's
//   order with the same tests and sorted by Bullet's own sort, so each island gets the same
//   manifolds in the same order; islands are solved in id order with Bullet's batching.
//   Bodies within an island come in another order than Bullet's, which the solver's results
//   do not depend on (each body's solver record is its own; the constraints, in manifold
//   order, make the arithmetic). Island tags and companion ids are written for these islands;
//   static and kinematic objects get theirs (-1, -2) when added, as Bullet gives them each
//   step; hit fractions stay 1 (only continuous collision changes them). With constraints or
//   predictive contacts Bullet's own pass runs.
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
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/FlatMap.h"

namespace platform::detail {

class PairCache;

/// The broadphase entries of the active objects of a list, looked up by address.
class ProxyTable {
 public:
  void Fill(const std::vector<btCollisionObject*>& objects);
  bool Has(const btBroadphaseProxy* proxy) const { return m_entries.Find(proxy) != nullptr; }

 private:
  FlatMap<const btBroadphaseProxy*, bool> m_entries;
};

/// What the contact pass last read from a manifold: its touches' place in that pass's list.
struct ManifoldRecord {
  const btBroadphaseProxy* proxy0 = nullptr;  // its objects' entries
  const btBroadphaseProxy* proxy1 = nullptr;
  uint64_t readAt = ~uint64_t{0};  // the dispatch after which it was read (never: all ones)
  uint32_t first = 0;
  uint32_t count = 0;
};

/// Bullet's dispatcher, testing only the pairs that have a member on the awake list and is
/// active, in the pair array's order (see DynamicsWorld).
class StepDispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;

  /// The list it works from.
  void Follow(const std::vector<btCollisionObject*>& awake) { m_awake = &awake; }
  void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override;

  btPersistentManifold* getNewManifold(const btCollisionObject* body0, const btCollisionObject* body1) override;
  void releaseManifold(btPersistentManifold* manifold) override;
  /// The manifolds of an object that is not static (null for a static one), in no order.
  const std::vector<btPersistentManifold*>* ManifoldsOf(const btCollisionObject& object) const {
    const int id = object.getUserIndex2();
    return id >= 0 ? &m_lists[static_cast<size_t>(id)] : nullptr;
  }
  /// `object` left the world (its manifolds went with its pairs): its list is given up.
  void Forget(btCollisionObject& object);

  /// The record of the manifold at `place` in Bullet's list (moved with it).
  ManifoldRecord& RecordAt(int place) { return m_records[static_cast<size_t>(place)]; }
  /// Dispatches so far.
  uint64_t Dispatches() const { return m_dispatches; }
  /// Whether the pair of the manifold may have been tested in the last dispatch or the one
  /// before (a member was active then); a manifold is changed only when its pair is tested.
  bool TestedLately(const ManifoldRecord& record) const;

 private:
  std::vector<btPersistentManifold*>& ListOf(const btCollisionObject& object);

  const std::vector<btCollisionObject*>* m_awake = nullptr;
  ProxyTable m_active;        // this dispatch's
  ProxyTable m_activeBefore;  // the one before
  uint64_t m_dispatches = 0;
  uint64_t m_lastFull = 0;  // the last dispatch that tested every pair
  std::vector<ManifoldRecord> m_records;  // in Bullet's order of its manifolds
  /// Manifold lists, by Bullet's second user index of their object; given-up ones are reused.
  std::vector<std::vector<btPersistentManifold*>> m_lists;
  std::vector<int> m_freeLists;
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
  DynamicsWorld(StepDispatcher& dispatcher, btBroadphaseInterface& broadphase, PairCache& pairs, StepSolver& solver,
                btCollisionConfiguration& configuration);

  /// `object` may be active in the next step: whatever wakes an object between steps reports it.
  void MayBeAwake(btCollisionObject& object);

  /// For tests: every step then checks, by a walk of all objects before and after it, that no
  /// object off the awake list is active, moving or pushed; Missed() counts those that were.
  void SetChecking(bool checking) { m_checking = checking; }
  bool Checking() const { return m_checking; }
  size_t Missed() const { return m_missed; }
  /// Checks outside the step (the contact pass's) count here too.
  void NoteMissed() { ++m_missed; }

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
  void calculateSimulationIslands() override;
  void solveConstraints(btContactSolverInfo& info) override;

 private:
  struct Island {
    int id = 0;  // the world index of its root object (Bullet's island id is that object's rank)
    size_t begin = 0;
    size_t end = 0;
  };
  /// Adds the island of dynamic object `start` (not yet met in this step's pass).
  void AddIsland(btCollisionObject& start);
  bool Met(const btCollisionObject& object) const {
    return m_met[static_cast<size_t>(object.getWorldArrayIndex())] == m_pass;
  }
  void Meet(btCollisionObject& object);
  void WakeOrSleepIslands();
  void CollectIslandManifolds();
  void SolveIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                   btContactSolverInfo& info);
  void SolveBatch(btContactSolverInfo& info);

  /// The rigid bodies on the list that Bullet keeps among its non-static ones.
  template <class Visit>
  void ForEachBody(Visit&& visit);
  void Forget(btCollisionObject& object);
  void Check();

  StepDispatcher& m_stepDispatcher;
  PairCache& m_pairs;
  StepSolver& m_solver;
  std::vector<btCollisionObject*> m_awake;
  // The step's islands (see calculateSimulationIslands).
  bool m_ownIslands = false;
  std::vector<Island> m_islands;
  std::vector<btCollisionObject*> m_members;  // island by island
  std::vector<uint32_t> m_met;                // by world index: the last pass that met the object
  std::vector<int> m_local;                   // by world index: its place in its island
  uint32_t m_pass = 0;
  std::vector<btBroadphaseProxy*> m_partners;
  std::vector<btBroadphaseProxy*> m_pushed;
  std::vector<int> m_places;
  std::vector<int> m_parent;
  std::vector<std::pair<int, btPersistentManifold*>> m_candidates;  // by place in the dispatcher's list
  btAlignedObjectArray<btPersistentManifold*> m_islandManifolds;
  std::vector<btCollisionObject*> m_batchBodies;
  std::vector<btPersistentManifold*> m_batchManifolds;
  std::vector<btRigidBody*> m_bodies;
  bool m_checking = false;
  size_t m_missed = 0;
};

}  // namespace platform::detail
