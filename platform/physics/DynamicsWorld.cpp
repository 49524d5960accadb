#include "platform/physics/DynamicsWorld.h"

#include <algorithm>
#include <cstdint>


namespace platform::detail {

namespace {

/// Bullet's third user index of an object on the awake list (Bullet's own default is -1).
constexpr int kListed = 1;

bool Listed(const btCollisionObject& object) { return object.getUserIndex3() == kListed; }

}  // namespace

void StepDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                               btDispatcher* dispatcher) {
  if (!m_awake || info.m_deterministicOverlappingPairs) {
    btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, info, dispatcher);
    return;
  }
  // The near callback tests nothing for a pair of two inactive objects, and testing a pair
  // neither adds nor removes pairs: the pairs with an active member, in array order, are
  // exactly what the walk over all pairs tests. Which entries are active is looked up in a
  // small table of the active objects' entries, not read from the objects: the pair array is
  // read in order, and no object of a pair is touched unless the pair is tested.
  size_t size = 16;
  while (size < 4 * m_awake->size()) size *= 2;
  m_active.assign(size, nullptr);
  const size_t mask = size - 1;
  const auto slot = [mask](const btBroadphaseProxy* proxy) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(proxy) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask;
  };
  for (const btCollisionObject* object : *m_awake) {
    const btBroadphaseProxy* handle = object->getBroadphaseHandle();
    if (!handle || !object->isActive()) continue;
    size_t i = slot(handle);
    while (m_active[i] && m_active[i] != handle) i = (i + 1) & mask;
    m_active[i] = handle;
  }
  const auto active = [&](const btBroadphaseProxy* proxy) {
    for (size_t i = slot(proxy);; i = (i + 1) & mask) {
      if (m_active[i] == proxy) return true;
      if (!m_active[i]) return false;
    }
  };
  const btNearCallback nearCallback = getNearCallback();
  btBroadphasePair* pairs = pairCache->getOverlappingPairArrayPtr();
  const int count = pairCache->getNumOverlappingPairs();
  for (int i = 0; i < count; ++i) {
    if (active(pairs[i].m_pProxy0) || active(pairs[i].m_pProxy1)) nearCallback(pairs[i], *this, info);
  }
}

btScalar StepSolver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                const btContactSolverInfo& info, btIDebugDraw* debugDrawer, btDispatcher* dispatcher) {
  m_solved.insert(m_solved.end(), bodies, bodies + numBodies);
  return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                         numConstraints, info, debugDrawer, dispatcher);
}

DynamicsWorld::DynamicsWorld(StepDispatcher& dispatcher, btBroadphaseInterface& broadphase, StepSolver& solver,
                             btCollisionConfiguration& configuration)
    : btDiscreteDynamicsWorld(&dispatcher, &broadphase, &solver, &configuration), m_solver(solver) {
  dispatcher.Follow(m_awake);
}

void DynamicsWorld::MayBeAwake(btCollisionObject& object) {
  if (Listed(object)) return;
  object.setUserIndex3(kListed);
  m_awake.push_back(&object);
}

void DynamicsWorld::Forget(btCollisionObject& object) {
  if (!Listed(object)) return;
  object.setUserIndex3(-1);
  const auto it = std::find(m_awake.begin(), m_awake.end(), &object);
  *it = m_awake.back();
  m_awake.pop_back();
}

template <class Visit>
void DynamicsWorld::ForEachBody(Visit&& visit) {
  // Bullet keeps every rigid body added with a shape among its non-static bodies unless it is
  // static, and the physics world adds none static.
  for (btCollisionObject* object : m_awake) {
    btRigidBody* body = btRigidBody::upcast(object);
    if (body && !body->isStaticObject()) visit(*body);
  }
}

void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  MayBeAwake(*object);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
  Forget(*object);
  btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  Forget(*body);
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

int DynamicsWorld::stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) {
  if (m_checking) Check();
  const int steps = btDiscreteDynamicsWorld::stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
  // What is not asleep goes into the next step (an object out of the simulation too: Bullet's
  // walks still count its slow time and test its manifolds).
  std::erase_if(m_awake, [](btCollisionObject* object) {
    if (object->getActivationState() != ISLAND_SLEEPING) return false;
    object->setUserIndex3(-1);
    return true;
  });
  if (m_checking) Check();
  return steps;
}

void DynamicsWorld::Check() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    const btCollisionObject* object = m_collisionObjects[i];
    if (Listed(*object)) continue;
    bool missed = object->getActivationState() != ISLAND_SLEEPING;
    if (const btRigidBody* body = btRigidBody::upcast(object)) {
      const btVector3 zero(0, 0, 0);
      missed = missed || body->getTotalForce() != zero || body->getTotalTorque() != zero;
      missed = missed || (body->isKinematicObject() && body->getActivationState() != ISLAND_SLEEPING);
      // A sleeping kinematic body keeps the velocity it last moved with; a dynamic one has none.
      missed = missed || (!body->isStaticOrKinematicObject() && (body->getLinearVelocity() != zero ||
                                                                 body->getAngularVelocity() != zero));
    }
    if (missed) ++m_missed;
  }
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  for (btCollisionObject* object : m_awake) {
    btRigidBody* body = btRigidBody::upcast(object);
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) {
      body->saveKinematicState(timeStep);
    }
  }
}

void DynamicsWorld::applyGravity() {
  ForEachBody([](btRigidBody& body) {
    if (body.isActive()) body.applyGravity();
  });
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  ForEachBody([&](btRigidBody& body) {
    if (body.isStaticOrKinematicObject() || !body.isActive()) return;
    body.applyDamping(timeStep);
    body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
  });
}

void DynamicsWorld::createPredictiveContacts(btScalar) {
  ForEachBody([](btRigidBody& body) { body.setHitFraction(1.0f); });
}

void DynamicsWorld::updateAabbs() {
  if (m_forceUpdateAllAabbs) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  // In the world's order, as the walk over all objects meets them.
  std::sort(m_awake.begin(), m_awake.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
  });
  for (btCollisionObject* object : m_awake) {
    if (!object->isActive()) continue;
    if (object->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE) continue;
    updateSingleAabb(object);
  }
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
  // The solver has been: the bodies of its islands may have woken.
  std::vector<btCollisionObject*>& solved = m_solver.Solved();
  for (btCollisionObject* object : solved) MayBeAwake(*object);
  solved.clear();
  // Bullet's own pass over the listed bodies (no body here has predictive contacts to give
  // restitution to).
  m_bodies.clear();
  ForEachBody([&](btRigidBody& body) { m_bodies.push_back(&body); });
  if (!m_bodies.empty()) integrateTransformsInternal(m_bodies.data(), static_cast<int>(m_bodies.size()), timeStep);
}

void DynamicsWorld::updateActivationState(btScalar timeStep) {
  // Bullet's rules, body by body.
  ForEachBody([&](btRigidBody& body) {
    body.updateDeactivation(timeStep);
    if (body.wantsSleeping()) {
      if (body.isStaticOrKinematicObject()) {
        body.setActivationState(ISLAND_SLEEPING);
      } else {
        if (body.getActivationState() == ACTIVE_TAG) body.setActivationState(WANTS_DEACTIVATION);
        if (body.getActivationState() == ISLAND_SLEEPING) {
          body.setAngularVelocity(btVector3(0, 0, 0));
          body.setLinearVelocity(btVector3(0, 0, 0));
        }
      }
    } else if (body.getActivationState() != DISABLE_DEACTIVATION) {
      body.setActivationState(ACTIVE_TAG);
    }
  });
}

void DynamicsWorld::synchronizeMotionStates() {
  if (m_synchronizeAllMotionStates) {
    btDiscreteDynamicsWorld::synchronizeMotionStates();
    return;
  }
  ForEachBody([&](btRigidBody& body) {
    if (body.isActive()) synchronizeSingleMotionState(&body);
  });
}

void DynamicsWorld::clearForces() {
  ForEachBody([](btRigidBody& body) { body.clearForces(); });
}

}  // namespace platform::detail
