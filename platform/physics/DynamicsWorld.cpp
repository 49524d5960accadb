#include "platform/physics/DynamicsWorld.h"

#include <algorithm>
#include <cstdint>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "platform/physics/PairCache.h"


namespace platform::detail {

namespace {

/// Bullet's third user index of an object on the awake list (Bullet's own default is -1).
constexpr int kListed = 1;

bool Listed(const btCollisionObject& object) { return object.getUserIndex3() == kListed; }

}  // namespace

void ProxyTable::Fill(const std::vector<btCollisionObject*>& objects) {
  m_entries.Clear();
  m_entries.Reserve(objects.size());
  for (const btCollisionObject* object : objects) {
    const btBroadphaseProxy* handle = object->getBroadphaseHandle();
    if (handle && object->isActive()) m_entries.FindOrAdd(handle);
  }
}

void StepDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                               btDispatcher* dispatcher) {
  ++m_dispatches;
  std::swap(m_active, m_activeBefore);
  if (!m_awake || info.m_deterministicOverlappingPairs) {
    m_lastFull = m_dispatches;
    btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, info, dispatcher);
    return;
  }
  // The near callback tests nothing for a pair of two inactive objects, and testing a pair
  // neither adds nor removes pairs: the pairs with an active member, in array order, are
  // exactly what the walk over all pairs tests. Which entries are active is looked up in a
  // small table of the active objects' entries, not read from the objects: the pair array is
  // read in order, and no object of a pair is touched unless the pair is tested.
  m_active.Fill(*m_awake);
  const btNearCallback nearCallback = getNearCallback();
  btBroadphasePair* pairs = pairCache->getOverlappingPairArrayPtr();
  const int count = pairCache->getNumOverlappingPairs();
  for (int i = 0; i < count; ++i) {
    if (m_active.Has(pairs[i].m_pProxy0) || m_active.Has(pairs[i].m_pProxy1)) nearCallback(pairs[i], *this, info);
  }
}

bool StepDispatcher::TestedLately(const ManifoldRecord& record) const {
  if (!record.proxy0 || !record.proxy1 || m_dispatches - m_lastFull <= 1) return true;
  return m_active.Has(record.proxy0) || m_active.Has(record.proxy1) || m_activeBefore.Has(record.proxy0) ||
         m_activeBefore.Has(record.proxy1);
}

std::vector<btPersistentManifold*>& StepDispatcher::ListOf(const btCollisionObject& object) {
  int id = object.getUserIndex2();
  if (id < 0) {
    if (m_freeLists.empty()) {
      id = static_cast<int>(m_lists.size());
      m_lists.emplace_back();
    } else {
      id = m_freeLists.back();
      m_freeLists.pop_back();
    }
    const_cast<btCollisionObject&>(object).setUserIndex2(id);  // bookkeeping, not the object's state
  }
  return m_lists[static_cast<size_t>(id)];
}

btPersistentManifold* StepDispatcher::getNewManifold(const btCollisionObject* body0, const btCollisionObject* body1) {
  btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(body0, body1);
  // Bullet puts it last; its record too.
  m_records.push_back({body0->getBroadphaseHandle(), body1->getBroadphaseHandle()});
  for (const btCollisionObject* body : {body0, body1}) {
    if (!body->isStaticObject()) ListOf(*body).push_back(manifold);
  }
  return manifold;
}

void StepDispatcher::releaseManifold(btPersistentManifold* manifold) {
  for (const btCollisionObject* body : {manifold->getBody0(), manifold->getBody1()}) {
    const int id = body->getUserIndex2();
    if (id < 0) continue;
    std::vector<btPersistentManifold*>& list = m_lists[static_cast<size_t>(id)];
    const auto it = std::find(list.begin(), list.end(), manifold);
    if (it == list.end()) continue;
    *it = list.back();
    list.pop_back();
  }
  // Bullet moves the last manifold into its place; its record too.
  const size_t place = static_cast<size_t>(manifold->m_index1a);
  m_records[place] = m_records.back();
  m_records.pop_back();
  btCollisionDispatcher::releaseManifold(manifold);
}

void StepDispatcher::Forget(btCollisionObject& object) {
  const int id = object.getUserIndex2();
  if (id < 0) return;
  m_lists[static_cast<size_t>(id)].clear();
  m_freeLists.push_back(id);
  object.setUserIndex2(-1);
}

btScalar StepSolver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                const btContactSolverInfo& info, btIDebugDraw* debugDrawer, btDispatcher* dispatcher) {
  m_solved.insert(m_solved.end(), bodies, bodies + numBodies);
  return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                         numConstraints, info, debugDrawer, dispatcher);
}

DynamicsWorld::DynamicsWorld(StepDispatcher& dispatcher, btBroadphaseInterface& broadphase, PairCache& pairs,
                             StepSolver& solver, btCollisionConfiguration& configuration)
    : btDiscreteDynamicsWorld(&dispatcher, &broadphase, &solver, &configuration),
      m_stepDispatcher(dispatcher),
      m_pairs(pairs),
      m_solver(solver) {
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
  // Bullet's island pass gives every static or kinematic object these each step; the islands
  // here leave them alone, so they are given once.
  if (object->isStaticOrKinematicObject()) {
    object->setIslandTag(-1);
    object->setCompanionId(-2);
  }
  MayBeAwake(*object);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
  Forget(*object);
  btDiscreteDynamicsWorld::removeCollisionObject(object);
  m_stepDispatcher.Forget(*object);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  Forget(*body);
  btDiscreteDynamicsWorld::removeRigidBody(body);
  m_stepDispatcher.Forget(*body);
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
    missed = missed || (object->isStaticOrKinematicObject() && object->getIslandTag() != -1);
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

void DynamicsWorld::Meet(btCollisionObject& object) {
  m_met[static_cast<size_t>(object.getWorldArrayIndex())] = m_pass;
  m_members.push_back(&object);
}

void DynamicsWorld::calculateSimulationIslands() {
  // Constraints, predictive contacts, unsplit islands and sorted pairs take Bullet's own pass.
  m_ownIslands = m_constraints.size() == 0 && m_predictiveManifolds.size() == 0 && m_islandManager->getSplitIslands() &&
                 !getDispatchInfo().m_deterministicOverlappingPairs;
  if (!m_ownIslands) {
    btDiscreteDynamicsWorld::calculateSimulationIslands();
    return;
  }
  // The islands of the awake dynamic bodies and of the dynamic bodies an awake kinematic body
  // may wake; every other island is asleep through and through.
  ++m_pass;
  if (m_met.size() < static_cast<size_t>(m_collisionObjects.size())) {
    m_met.resize(static_cast<size_t>(m_collisionObjects.size()), 0);
    m_local.resize(m_met.size(), 0);
  }
  m_islands.clear();
  m_members.clear();
  for (btCollisionObject* object : m_awake) {
    if (!object->isStaticOrKinematicObject()) {
      if (!Met(*object)) AddIsland(*object);
      continue;
    }
    if (!object->isKinematicObject() || object->getActivationState() == ISLAND_SLEEPING ||
        !object->hasContactResponse()) {
      continue;
    }
    m_pushed.clear();
    m_pairs.AppendPartners(*object->getBroadphaseHandle(), m_pushed);
    for (btBroadphaseProxy* partner : m_pushed) {
      auto* other = static_cast<btCollisionObject*>(partner->m_clientObject);
      if (!other->isStaticOrKinematicObject() && !Met(*other)) AddIsland(*other);
    }
  }
}

void DynamicsWorld::AddIsland(btCollisionObject& start) {
  // Bullet's islands: the sets of dynamic objects joined by broadphase pairs, both members
  // merging islands.
  const size_t begin = m_members.size();
  Meet(start);
  size_t pairs = 0;
  if (start.mergesSimulationIslands()) {
    for (size_t i = begin; i < m_members.size(); ++i) {
      const btBroadphaseProxy* handle = m_members[i]->getBroadphaseHandle();
      m_partners.clear();
      m_pairs.AppendPartners(*handle, m_partners);
      for (btBroadphaseProxy* partner : m_partners) {
        auto* other = static_cast<btCollisionObject*>(partner->m_clientObject);
        if (!other->mergesSimulationIslands()) continue;
        if (handle->getUid() < partner->getUid()) ++pairs;
        if (!Met(*other)) Meet(*other);
      }
    }
  }
  const size_t end = m_members.size();
  // Bullet's island id is the root its union-find reaches uniting each pair's two objects in
  // pair array order (the root of the second object's set becomes the root of both). Its
  // numbers are ranks of the dynamic objects in the world's order; world indices compare the
  // same way, and only comparisons of ids are made.
  btCollisionObject* root = &start;
  if (end - begin == 2 && pairs == 1) {
    // The pair's second object is the one with the higher broadphase id.
    root = m_members[begin]->getBroadphaseHandle()->getUid() > m_members[begin + 1]->getBroadphaseHandle()->getUid()
               ? m_members[begin]
               : m_members[begin + 1];
  } else if (end - begin > 2) {
    m_places.clear();
    const btBroadphasePair* first = m_pairs.getOverlappingPairArrayPtr();
    for (size_t i = begin; i < end; ++i) {
      btBroadphaseProxy* handle = m_members[i]->getBroadphaseHandle();
      m_local[static_cast<size_t>(m_members[i]->getWorldArrayIndex())] = static_cast<int>(i - begin);
      m_partners.clear();
      m_pairs.AppendPartners(*handle, m_partners);
      for (btBroadphaseProxy* partner : m_partners) {
        if (handle->getUid() > partner->getUid()) continue;
        if (!static_cast<btCollisionObject*>(partner->m_clientObject)->mergesSimulationIslands()) continue;
        m_places.push_back(static_cast<int>(m_pairs.findPair(handle, partner) - first));
      }
    }
    std::sort(m_places.begin(), m_places.end());
    m_parent.resize(end - begin);
    for (size_t i = 0; i < m_parent.size(); ++i) m_parent[i] = static_cast<int>(i);
    const auto find = [&](int x) {
      while (x != m_parent[static_cast<size_t>(x)]) {
        m_parent[static_cast<size_t>(x)] = m_parent[static_cast<size_t>(m_parent[static_cast<size_t>(x)])];
        x = m_parent[static_cast<size_t>(x)];
      }
      return x;
    };
    const auto localOf = [&](const btBroadphaseProxy* proxy) {
      return m_local[static_cast<size_t>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getWorldArrayIndex())];
    };
    for (const int place : m_places) {
      const btBroadphasePair& pair = first[place];
      const int i = find(localOf(pair.m_pProxy0));
      const int j = find(localOf(pair.m_pProxy1));
      if (i != j) m_parent[static_cast<size_t>(i)] = j;
    }
    root = m_members[begin + static_cast<size_t>(find(0))];
  }
  const int id = root->getWorldArrayIndex();
  for (size_t i = begin; i < end; ++i) {
    m_members[i]->setIslandTag(id);
    m_members[i]->setCompanionId(-1);
  }
  m_islands.push_back({id, begin, end});
}

namespace {

int IslandIdOf(const btPersistentManifold* manifold) {
  const btCollisionObject* a = manifold->getBody0();
  const btCollisionObject* b = manifold->getBody1();
  return a->getIslandTag() >= 0 ? a->getIslandTag() : b->getIslandTag();
}

/// Bullet's order of the solver's manifolds: by island id only.
struct ByIsland {
  bool operator()(const btPersistentManifold* a, const btPersistentManifold* b) const {
    return IslandIdOf(a) < IslandIdOf(b);
  }
};

}  // namespace

void DynamicsWorld::WakeOrSleepIslands() {
  // An island with nothing awake (active, or never deactivated) falls asleep whole; any other
  // wakes its sleepers.
  for (const Island& island : m_islands) {
    bool allSleeping = true;
    for (size_t i = island.begin; i < island.end && allSleeping; ++i) {
      const int state = m_members[i]->getActivationState();
      allSleeping = state != ACTIVE_TAG && state != DISABLE_DEACTIVATION;
    }
    for (size_t i = island.begin; i < island.end; ++i) {
      btCollisionObject* object = m_members[i];
      if (allSleeping) {
        object->setActivationState(ISLAND_SLEEPING);
      } else if (object->getActivationState() == ISLAND_SLEEPING) {
        object->setActivationState(WANTS_DEACTIVATION);
        object->setDeactivationTime(0.0f);
      }
    }
  }
}

void DynamicsWorld::CollectIslandManifolds() {
  // Bullet walks every manifold in the dispatcher's order and keeps those with a member not
  // asleep (an awake kinematic member waking the other). Such a manifold has a member on the
  // awake list or in an island met here (the one a kinematic body wakes is met as its partner),
  // and a static member has no list: the lists of those objects hold them all. Visited in the
  // dispatcher's order, they are kept and wake as Bullet's walk keeps them and wakes. Triggers
  // (many manifolds each, none of them kept) are left out.
  m_candidates.clear();
  const auto take = [&](const btCollisionObject* object) {
    // A manifold with a member that takes no contact response is neither kept nor wakes
    // anything (such a member is a trigger, which is static or kinematic: activate() leaves it).
    if (!object->hasContactResponse()) return;
    if (const std::vector<btPersistentManifold*>* list = m_stepDispatcher.ManifoldsOf(*object)) {
      for (btPersistentManifold* manifold : *list) m_candidates.emplace_back(manifold->m_index1a, manifold);
    }
  };
  for (const btCollisionObject* object : m_members) take(object);
  for (const btCollisionObject* object : m_awake) take(object);
  std::sort(m_candidates.begin(), m_candidates.end());
  m_candidates.erase(std::unique(m_candidates.begin(), m_candidates.end()), m_candidates.end());
  m_islandManifolds.resize(0);
  for (const auto& [place, manifold] : m_candidates) {
    auto* a = const_cast<btCollisionObject*>(manifold->getBody0());
    auto* b = const_cast<btCollisionObject*>(manifold->getBody1());
    if (a->getActivationState() == ISLAND_SLEEPING && b->getActivationState() == ISLAND_SLEEPING) continue;
    if (a->isKinematicObject() && a->getActivationState() != ISLAND_SLEEPING && a->hasContactResponse()) b->activate();
    if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING && b->hasContactResponse()) a->activate();
    if (m_dispatcher1->needsResponse(a, b)) m_islandManifolds.push_back(manifold);
  }
  // Bullet's own sort of the same array: the same order within each island.
  m_islandManifolds.quickSort(ByIsland());
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
  if (!m_ownIslands) {
    btDiscreteDynamicsWorld::solveConstraints(info);
    return;
  }
  m_constraintSolver->prepareSolve(getNumCollisionObjects(), m_dispatcher1->getNumManifolds());
  WakeOrSleepIslands();
  CollectIslandManifolds();
  // Islands by id, as Bullet's sorted union-find lists them; each with its run of manifolds.
  std::sort(m_islands.begin(), m_islands.end(), [](const Island& a, const Island& b) { return a.id < b.id; });
  const int manifoldCount = m_islandManifolds.size();
  int next = 0;
  for (const Island& island : m_islands) {
    bool sleeping = true;
    for (size_t i = island.begin; i < island.end; ++i) sleeping = sleeping && !m_members[i]->isActive();
    btPersistentManifold** manifolds = nullptr;
    int count = 0;
    if (next < manifoldCount && IslandIdOf(m_islandManifolds[next]) == island.id) {
      int end = next + 1;
      while (end < manifoldCount && IslandIdOf(m_islandManifolds[end]) == island.id) ++end;
      manifolds = &m_islandManifolds[next];
      count = end - next;
    }
    if (!sleeping) {
      SolveIsland(&m_members[island.begin], static_cast<int>(island.end - island.begin), manifolds, count, info);
    }
    next += count;
  }
  SolveBatch(info);
  m_constraintSolver->allSolved(info, m_debugDrawer);
}

void DynamicsWorld::SolveIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                int numManifolds, btContactSolverInfo& info) {
  // Bullet's island callback: small islands are gathered until their manifolds pass the batch
  // size, then solved together.
  if (info.m_minimumSolverBatchSize <= 1) {
    m_constraintSolver->solveGroup(bodies, numBodies, manifolds, numManifolds, nullptr, 0, info, m_debugDrawer,
                                   m_dispatcher1);
    return;
  }
  m_batchBodies.insert(m_batchBodies.end(), bodies, bodies + numBodies);
  m_batchManifolds.insert(m_batchManifolds.end(), manifolds, manifolds + numManifolds);
  if (static_cast<int>(m_batchManifolds.size()) > info.m_minimumSolverBatchSize) SolveBatch(info);
}

void DynamicsWorld::SolveBatch(btContactSolverInfo& info) {
  m_constraintSolver->solveGroup(m_batchBodies.empty() ? nullptr : m_batchBodies.data(),
                                 static_cast<int>(m_batchBodies.size()),
                                 m_batchManifolds.empty() ? nullptr : m_batchManifolds.data(),
                                 static_cast<int>(m_batchManifolds.size()), nullptr, 0, info, m_debugDrawer,
                                 m_dispatcher1);
  m_batchBodies.clear();
  m_batchManifolds.clear();
}

}  // namespace platform::detail
