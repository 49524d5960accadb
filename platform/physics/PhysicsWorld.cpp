#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CapsuleBoxCollision.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/PairCache.h"
#include "platform/physics/PhysicsProxy.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SleeperGrid.h"

namespace platform {

using detail::PhysicsProxy;
using detail::ProxyKind;
using detail::ToBt;
using detail::ToQuat;
using detail::ToVec;

namespace {

// Broadphase groups. Static things never pair with static things, kinematic bodies pair only
// with what can react to them or report them, and triggers pair with bodies.
constexpr int kGroupStatic = 1;
constexpr int kGroupKinematic = 2;
constexpr int kGroupDynamic = 4;
constexpr int kGroupStaticTrigger = 8;
constexpr int kGroupBodyTrigger = 16;
constexpr int kGroupAll = 31;

void GroupAndMask(const PhysicsProxy& proxy, int& group, int& mask) {
  switch (proxy.kind) {
    case ProxyKind::Static:
      group = kGroupStatic;
      mask = kGroupDynamic | kGroupBodyTrigger;
      return;
    case ProxyKind::Trigger:
      if (proxy.body) {
        group = kGroupBodyTrigger;
        mask = kGroupAll;
      } else {
        group = kGroupStaticTrigger;
        mask = kGroupKinematic | kGroupDynamic | kGroupBodyTrigger;
      }
      return;
    case ProxyKind::Body:
      if (proxy.body->IsKinematic()) {
        group = kGroupKinematic;
        mask = kGroupDynamic | kGroupStaticTrigger | kGroupBodyTrigger;
      } else {
        group = kGroupDynamic;
        mask = kGroupAll;
      }
      if (proxy.colliders.empty()) mask = 0;  // a body with only triggers touches nothing itself
      return;
  }
}

// The pair filter also keeps a body's own triggers from reporting the body.
class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask)) {
      return false;
    }
    const PhysicsProxy* pa = detail::ProxyOf(static_cast<const btCollisionObject*>(a->m_clientObject));
    const PhysicsProxy* pb = detail::ProxyOf(static_cast<const btCollisionObject*>(b->m_clientObject));
    return !(pa && pb && pa->body && pa->body == pb->body);
  }
};

// Contact points take the materials of the two colliders whenever the collision test adds or
// renews them (inside the step, so after the refresh before it): static friction where the
// surfaces rest on each other, sliding friction where they slide. Stateless, so one hook
// serves every World at once.
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                    const btCollisionObjectWrapper* w1, int, int) {
  const PhysicsProxy* p0 = detail::ProxyOf(w0->getCollisionObject());
  const PhysicsProxy* p1 = detail::ProxyOf(w1->getCollisionObject());
  if (!p0 || !p1) return false;
  const PhysicsMaterial* m0 = p0->material ? p0->material : p0->MaterialAt(detail::ChildIndexOf(w0));
  const PhysicsMaterial* m1 = p1->material ? p1->material : p1->MaterialAt(detail::ChildIndexOf(w1));
  if (!m0 || !m1) return false;
  detail::CombinedMaterial(*m0, *m1).ApplyTo(point, w0->getCollisionObject(), w1->getCollisionObject());
  return true;
}

btRigidBody& BulletBody(PhysicsProxy& proxy) { return static_cast<btRigidBody&>(*proxy.object); }

// Volume of a child shape, to weigh the centre of mass.
float ShapeVolume(const btCollisionShape& shape) {
  btVector3 min, max;
  btTransform identity;
  identity.setIdentity();
  shape.getAabb(identity, min, max);
  const btVector3 d = max - min;
  return std::max(d.x() * d.y() * d.z(), 1e-9f);
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : m_world(world) {
  gContactAddedCallback = &OnContactAdded;
  // Pools sized for a stage or an arena, not Bullet's default of 4096 each, which takes
  // milliseconds to clear whenever a World first needs physics; past them Bullet allocates.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  m_configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
  auto dispatcher = std::make_unique<detail::StepDispatcher>(m_configuration.get());
  detail::StepDispatcher& stepDispatcher = *dispatcher;
  m_dispatcher = std::move(dispatcher);
  // The default configuration sends sphere-box pairs through the general convex test; the
  // arena's resting score objects are exactly such pairs.
  m_sphereBox = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
  m_boxSphere = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
  m_boxSphere->m_swapped = true;
  m_dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, m_sphereBox.get());
  m_dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, m_boxSphere.get());
  // A character's capsule against the course's boxes: closed form where the general test
  // iterates (CapsuleBoxCollision), in the step only.
  m_capsuleBox = std::make_unique<detail::CapsuleBoxCollision::CreateFunc>();
  m_dispatcher->registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, m_capsuleBox.get());
  m_dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, m_capsuleBox.get());
  m_pairCache = std::make_unique<detail::PairCache>();
  m_broadphase = std::make_unique<btDbvtBroadphase>(m_pairCache.get());
  m_pairFilter = std::make_unique<PairFilter>();
  m_broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_pairFilter.get());
  auto solver = std::make_unique<detail::StepSolver>();
  detail::StepSolver& stepSolver = *solver;
  m_solver = std::move(solver);
  m_dynamics = std::make_unique<detail::DynamicsWorld>(stepDispatcher, *m_broadphase, *m_pairCache, stepSolver,
                                                    *m_configuration);
  // Static objects sleep and keep their bounds; the sync updates the bounds of what moved.
  m_dynamics->setForceUpdateAllAabbs(false);
  m_dynamics->setGravity(ToBt(m_gravity));
  m_queryObject = std::make_unique<btCollisionObject>();
  m_sleepers = std::make_unique<detail::SleeperGrid>();
  m_walkStack = std::make_unique<btAlignedObjectArray<const btDbvtNode*>>();
}

btDiscreteDynamicsWorld& PhysicsWorld::BulletWorld() { return *m_dynamics; }

size_t& PhysicsWorld::ProxySlot::Get(PhysicsProxy& proxy) { return proxy.slot; }
size_t& PhysicsWorld::ColliderSlot::Get(Collider& collider) { return collider.m_slot; }
size_t& PhysicsWorld::BodySlot::Get(Rigidbody& body) { return body.m_slot; }

PhysicsWorld::~PhysicsWorld() {
  m_proxies.ForEach([&](PhysicsProxy& proxy) {
    RemoveFromBullet(proxy);
    for (Collider* c : proxy.colliders) {
      c->m_proxy = nullptr;
      c->m_childIndex = -1;
    }
    if (proxy.kind == ProxyKind::Body) proxy.body->m_proxy = nullptr;
  });
  m_colliders.ForEach([](Collider& c) {
    c.m_registered = false;
    c.m_firstPair = nullptr;
  });
  m_bodies.ForEach([](Rigidbody& b) { b.m_registered = false; });
  m_colliders.Clear();
  m_bodies.Clear();
  m_proxies.Clear();
  m_dynamics.reset();
  m_solver.reset();
  m_broadphase.reset();
  m_pairCache.reset();
  m_pairFilter.reset();
  m_dispatcher.reset();
  m_sphereBox.reset();
  m_boxSphere.reset();
  m_capsuleBox.reset();
  m_configuration.reset();
}

void PhysicsWorld::OnPhase(FramePhase phase) {
  if (phase == FramePhase::PhysicsSimulate) {
    Simulate();
  } else if (phase == FramePhase::PhysicsContacts) {
    ProcessContacts();
  }
}

void PhysicsWorld::OnComponentDestroyed(Component& component) {
  if (auto* collider = dynamic_cast<Collider*>(&component)) {
    UnregisterCollider(*collider);
  } else if (auto* body = dynamic_cast<Rigidbody*>(&component)) {
    UnregisterBody(*body);
    ++m_bodiesVersion;  // the first body of its object may be another one now
  }
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::ForgetPart(const Transform& t, const Collider* collider, const Rigidbody* body) {
  const auto found = m_partsOn.find(&t);
  if (found == m_partsOn.end()) return;
  std::erase(found->second.colliders, collider);
  std::erase(found->second.bodies, body);
  if (found->second.colliders.empty() && found->second.bodies.empty()) m_partsOn.erase(found);
}

void PhysicsWorld::RegisterCollider(Collider& collider) {
  if (collider.m_registered) return;
  collider.m_registered = true;
  collider.GetTransform().Watch();
  m_partsOn[&collider.GetTransform()].colliders.push_back(&collider);
  if (collider.m_physicsId == 0) collider.m_physicsId = m_nextColliderId++;
  m_colliders.PushBack(&collider);
  ColliderChanged(collider);
}

void PhysicsWorld::UnregisterCollider(Collider& collider) {
  if (!collider.m_registered) return;
  collider.m_registered = false;
  collider.GetTransform().Unwatch();
  ForgetPart(collider.GetTransform(), &collider, nullptr);
  m_colliders.Take(collider);
  if (collider.m_queuedDirty) {
    std::erase(m_dirtyColliders, &collider);
    collider.m_queuedDirty = false;
  }
  PhysicsProxy* body = collider.m_proxy && collider.m_proxy->kind == ProxyKind::Body ? collider.m_proxy : nullptr;
  DetachCollider(collider);
  // The compound must not outlive the shape it points at.
  if (body) {
    RebuildBody(*body);
    std::erase(m_dirtyBodies, body);
  }
  collider.m_shape.reset();
  EndPairsOf(collider);
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
  if (!collider.m_registered || collider.m_queuedDirty) return;
  collider.m_queuedDirty = true;
  ForgetWhoHears(collider);
  m_dirtyColliders.push_back(&collider);
  m_structureDirty = true;
}

void PhysicsWorld::RegisterBody(Rigidbody& body) {
  if (body.m_registered) return;
  body.m_registered = true;
  body.GetTransform().Watch();
  m_partsOn[&body.GetTransform()].bodies.push_back(&body);
  m_bodies.PushBack(&body);
  ++m_bodiesVersion;

  auto proxy = std::make_unique<PhysicsProxy>();
  proxy->kind = ProxyKind::Body;
  proxy->body = &body;
  proxy->empty = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(body.m_mass, nullptr, proxy->empty.get());
  proxy->object = std::make_unique<btRigidBody>(info);
  proxy->object->setUserPointer(proxy.get());
  proxy->motion = std::make_unique<detail::BodyMotion>(*proxy, m_awakeAfterStep);
  proxy->prepareList = &m_prepareBodies;
  BulletBody(*proxy).setMotionState(proxy->motion.get());
  body.m_proxy = proxy.get();
  m_dirtyBodies.push_back(proxy.get());
  m_proxies.PushBack(std::move(proxy));
  m_structureDirty = true;

  // Colliders below it may belong to it now.
  for (Collider* c : body.GetGameObject().GetComponentsInChildren<Collider>()) ColliderChanged(*c);
}

void PhysicsWorld::UnregisterBody(Rigidbody& body) {
  if (!body.m_registered) return;
  PhysicsProxy* proxy = body.m_proxy;
  btRigidBody& rb = BulletBody(*proxy);
  if (!body.m_kinematic) {
    body.m_velocity = ToVec(rb.getLinearVelocity());
    body.m_angularVelocity = ToVec(rb.getAngularVelocity());
  }
  body.m_registered = false;
  body.GetTransform().Unwatch();
  ForgetPart(body.GetTransform(), nullptr, &body);
  m_bodies.Take(body);
  ++m_bodiesVersion;
  std::erase(m_dirtyBodies, proxy);

  // Its colliders and the triggers following it become static or find another body.
  std::vector<Collider*> orphans = proxy->colliders;
  for (const PhysicsProxy* follower : proxy->followers) orphans.push_back(follower->colliders.front());
  for (Collider* c : orphans) {
    DetachCollider(*c);
    ColliderChanged(*c);
  }
  body.m_proxy = nullptr;
  DestroyProxy(*proxy);
  m_structureDirty = true;
}

void PhysicsWorld::MaterialChanged(Collider& collider) {
  if (!collider.m_registered) return;
  if (collider.m_proxy) MarkMaterials(*collider.m_proxy);
  m_materialsChanged = true;  // the next step refreshes every resting contact
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& body) {
  if (!body.m_registered || !body.m_proxy) return;
  PhysicsProxy& proxy = *body.m_proxy;
  const bool wasIn = proxy.inBullet;
  if (wasIn) RemoveFromBullet(proxy);
  btRigidBody& rb = BulletBody(proxy);
  if (proxy.built && !(rb.getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT)) {
    body.m_velocity = ToVec(rb.getLinearVelocity());
    body.m_angularVelocity = ToVec(rb.getAngularVelocity());
  }
  int flags = rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (body.m_kinematic) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    btVector3 inertia(0, 0, 0);
    if (!proxy.colliders.empty()) {
      rb.getCollisionShape()->calculateLocalInertia(body.m_mass, inertia);
    } else {
      inertia = btVector3(1, 1, 1) * (0.1f * body.m_mass);
    }
    rb.setMassProps(body.m_mass, inertia);
    rb.setLinearVelocity(ToBt(body.m_velocity));
    rb.setAngularVelocity(ToBt(body.m_angularVelocity));
  }
  rb.setCollisionFlags(flags);
  const bool gravity = body.m_useGravity && !body.m_kinematic;
  rb.setFlags(gravity ? (rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (rb.getFlags() | BT_DISABLE_WORLD_GRAVITY));
  rb.setGravity(gravity ? ToBt(m_appliedGravity) : btVector3(0, 0, 0));
  rb.setAngularFactor(btVector3(body.m_freezeRotation[0] ? 0.0f : 1.0f, body.m_freezeRotation[1] ? 0.0f : 1.0f,
                                body.m_freezeRotation[2] ? 0.0f : 1.0f));
  rb.setLinearFactor(btVector3(body.m_freezePosition[0] ? 0.0f : 1.0f, body.m_freezePosition[1] ? 0.0f : 1.0f,
                               body.m_freezePosition[2] ? 0.0f : 1.0f));
  rb.setDamping(0.0f, 0.0f);
  rb.updateInertiaTensor();
  proxy.dynamicBody = !body.m_kinematic;
  proxy.QueuePrepare();
  if (wasIn) AddToBullet(proxy);
}

// ---------------------------------------------------------------------------------------------
// Structure: which Bullet object holds which collider

void PhysicsWorld::SyncTransforms() { Flush(); }

void PhysicsWorld::Flush() {
  // A pose sync can find a changed scale, which needs new shapes, which sets new poses.
  for (int pass = 0; pass < 3; ++pass) {
    if (m_structureDirty) RebuildStructure();
    if (PosesSynced()) return;
    SyncPoses();
    if (!m_structureDirty) return;
  }
}

Rigidbody* PhysicsWorld::OwnerBody(const Collider& collider) const {
  for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
    for (const auto& component : t->GetGameObject().Components()) {
      if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->m_registered) return body;
    }
  }
  return nullptr;
}

void PhysicsWorld::RebuildStructure() {
  m_structureDirty = false;
  std::vector<Collider*> dirty = std::move(m_dirtyColliders);
  m_dirtyColliders.clear();
  for (Collider* c : dirty) {
    c->m_queuedDirty = false;
    if (!c->m_registered) continue;
    DetachCollider(*c);
    AttachCollider(*c);
  }
  std::vector<PhysicsProxy*> bodies = std::move(m_dirtyBodies);
  m_dirtyBodies.clear();
  // Bodies in registration order (their place in the body list), so rebuilding is
  // deterministic.
  std::erase_if(bodies, [](const PhysicsProxy* p) { return !p->body->m_registered || p->body->m_proxy != p; });
  std::sort(bodies.begin(), bodies.end(),
            [](const PhysicsProxy* a, const PhysicsProxy* b) { return a->body->m_slot < b->body->m_slot; });
  bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
  for (PhysicsProxy* proxy : bodies) RebuildBody(*proxy);
  // Whether a body lies below another: only bodies coming and going, and objects changing
  // parent, can change the answer.
  const std::pair<uint64_t, uint64_t> nesting{m_bodiesVersion, m_world.HierarchyVersion()};
  if (nesting == m_nestingCheckedAt) return;
  m_nestingCheckedAt = nesting;
  m_hasNestedBodies = false;
  m_bodies.ForEach([&](Rigidbody& b) {
    for (const Transform* t = b.GetTransform().Parent(); t && !m_hasNestedBodies; t = t->Parent()) {
      if (Rigidbody* outer = t->GetGameObject().GetComponent<Rigidbody>(); outer && outer->m_registered) {
        m_hasNestedBodies = true;
      }
    }
  });
}

void PhysicsWorld::DetachCollider(Collider& collider) {
  PhysicsProxy* proxy = collider.m_proxy;
  if (!proxy) return;
  ForgetWhoHears(collider);
  collider.m_proxy = nullptr;
  collider.m_childIndex = -1;
  if (proxy->kind == ProxyKind::Body) {
    std::erase(proxy->colliders, &collider);
    proxy->NoteColliders();
    if (proxy->compound) {
      for (int i = proxy->compound->getNumChildShapes() - 1; i >= 0; --i) {
        if (proxy->compound->getChildShape(i) == collider.m_shape.get()) proxy->compound->removeChildShapeByIndex(i);
      }
    } else if (proxy->object->getCollisionShape() == collider.m_shape.get()) {
      proxy->object->setCollisionShape(proxy->empty.get());
    }
    m_dirtyBodies.push_back(proxy);
    m_structureDirty = true;
  } else {
    DestroyProxy(*proxy);
  }
}

void PhysicsWorld::AttachCollider(Collider& collider) {
  ForgetWhoHears(collider);
  Rigidbody* owner = OwnerBody(collider);
  const Transform& t = collider.GetTransform();
  const Vec3 scale = glm::abs(t.LossyScale());
  collider.m_shape = collider.BuildShape(scale, owner && !collider.m_isTrigger);
  collider.m_shapeScale = scale;

  if (!collider.m_isTrigger && owner) {
    PhysicsProxy* proxy = owner->m_proxy;
    proxy->colliders.push_back(&collider);
    proxy->NoteColliders();
    collider.m_proxy = proxy;
    m_dirtyBodies.push_back(proxy);
    m_structureDirty = true;
    return;
  }
  auto proxy = std::make_unique<PhysicsProxy>();
  proxy->kind = collider.m_isTrigger ? ProxyKind::Trigger : ProxyKind::Static;
  proxy->body = collider.m_isTrigger ? owner : nullptr;
  proxy->colliders.push_back(&collider);
  proxy->NoteColliders();
  proxy->object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *proxy->object;
  object.setUserPointer(proxy.get());
  object.setCollisionShape(collider.m_shape.get());
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  flags |= proxy->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (collider.m_isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  proxy->position = t.Position();
  proxy->rotation = t.Rotation();
  proxy->scale = t.LossyScale();
  object.setWorldTransform(ToBt(collider.WorldCenter(), proxy->rotation));
  collider.m_proxy = proxy.get();
  if (proxy->body) proxy->body->m_proxy->followers.push_back(proxy.get());
  AddToBullet(*proxy);
  m_proxies.PushBack(std::move(proxy));
}

void PhysicsWorld::RebuildBody(PhysicsProxy& proxy) {
  Rigidbody& body = *proxy.body;
  btRigidBody& rb = BulletBody(proxy);
  if (proxy.inBullet) RemoveFromBullet(proxy);
  std::sort(proxy.colliders.begin(), proxy.colliders.end(),
            [](const Collider* a, const Collider* b) { return a->m_physicsId < b->m_physicsId; });

  const Transform& t = body.GetTransform();
  const Vec3 position = t.Position();
  const Quat rotation = t.Rotation();
  const Quat inverse = glm::inverse(rotation);
  proxy.position = position;
  proxy.rotation = rotation;
  proxy.scale = t.LossyScale();

  // Children relative to the body's frame, then shifted so the centre of mass is the origin.
  Vec3 weighted(0.0f);
  float volume = 0.0f;
  for (Collider* c : proxy.colliders) {
    c->m_childPosition = inverse * (c->WorldCenter() - position);
    c->m_childRotation = glm::normalize(inverse * c->GetTransform().Rotation());
    const float v = ShapeVolume(*c->m_shape);
    weighted += c->m_childPosition * v;
    volume += v;
  }
  body.m_centerOfMass = volume > 0.0f ? weighted / volume : Vec3(0.0f);

  proxy.compound.reset();
  const bool single = proxy.colliders.size() == 1 &&
                      math::Angle(proxy.colliders[0]->m_childRotation, math::Identity()) < 1e-3f;
  if (single) {
    // One collider around the centre of mass needs no compound: cheaper contacts and casts.
    proxy.colliders[0]->m_childIndex = 0;
    rb.setCollisionShape(proxy.colliders[0]->m_shape.get());
  } else if (!proxy.colliders.empty()) {
    proxy.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(proxy.colliders.size()));
    for (size_t i = 0; i < proxy.colliders.size(); ++i) {
      Collider* c = proxy.colliders[i];
      proxy.compound->addChildShape(ToBt(c->m_childPosition - body.m_centerOfMass, c->m_childRotation), c->m_shape.get());
      c->m_childIndex = static_cast<int>(i);
    }
    rb.setCollisionShape(proxy.compound.get());
  } else {
    rb.setCollisionShape(proxy.empty.get());
  }
  const btTransform pose = ToBt(position + rotation * body.m_centerOfMass, rotation);
  rb.setWorldTransform(pose);
  rb.setInterpolationWorldTransform(pose);
  BodySettingsChanged(body);  // mass properties for the new shape
  AddToBullet(proxy);
}

void PhysicsWorld::AddToBullet(PhysicsProxy& proxy) {
  if (proxy.inBullet) return;
  MarkMaterials(proxy);
  int group = 0;
  int mask = 0;
  GroupAndMask(proxy, group, mask);
  if (proxy.kind == ProxyKind::Body) {
    // A body comes in awake and then sleeps by Bullet's rules: slower than its sleeping
    // thresholds for two seconds, with everything it rests against.
    btRigidBody& rb = BulletBody(proxy);
    m_dynamics->addRigidBody(&rb, group, mask);
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0.0f);
    proxy.QueuePrepare();
  } else {
    m_dynamics->addCollisionObject(proxy.object.get(), group, mask);
    // Static things sleep so the step leaves their bounds alone; things following a body stay
    // awake so their pairs are tested, sleeping bodies included.
    proxy.object->forceActivationState(proxy.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  }
  proxy.inBullet = true;
  proxy.built = true;
  if (proxy.kind == ProxyKind::Static) WakeBodiesAround(*proxy.object);
  if (proxy.kind == ProxyKind::Trigger && !proxy.body) WakeStaticTrigger(proxy);
}

void PhysicsWorld::WakeBodiesAround(const btCollisionObject& object) {
  // Bullet wakes what an awake dynamic or moving kinematic body touches. What it does not see:
  // a teleport out from under a sleeping stack, a static thing moved, added or taken away, a
  // body removed. The bounds as the broadphase holds them are where the thing was. Woken: the
  // sleeping dynamic bodies whose broadphase volume meets them, as a walk of the broadphase
  // would find them, looked up among the sleepers only.
  const btBroadphaseProxy* handle = object.getBroadphaseHandle();
  if (!handle) return;
  const btVector3 margin(kCollisionContactTolerance, kCollisionContactTolerance, kCollisionContactTolerance);
  const btVector3 min = handle->m_aabbMin - margin;
  const btVector3 max = handle->m_aabbMax + margin;
  const btDbvtVolume bounds = btDbvtVolume::FromMM(min, max);
  m_sleepers->ForEachNear(min, max, [&](PhysicsProxy& body) {
    btCollisionObject& sleeper = *body.object;
    if (&sleeper == &object || sleeper.isActive() || sleeper.isStaticOrKinematicObject()) return;
    const auto* proxy = static_cast<const btDbvtProxy*>(sleeper.getBroadphaseHandle());
    if (!proxy || !Intersect(proxy->leaf->volume, bounds)) return;
    sleeper.activate();
    body.QueuePrepare();
  });
}

void PhysicsWorld::ListSleepers() {
  // The bodies awake going into the step that it put to sleep.
  for (PhysicsProxy* body : m_prepareBodies) {
    const btCollisionObject& rb = *body->object;
    if (rb.isActive() || !body->inBullet) continue;
    const auto* proxy = static_cast<const btDbvtProxy*>(rb.getBroadphaseHandle());
    if (!proxy) continue;
    // The volume it has now holds every one the broadphase gives it while it sleeps.
    m_sleepers->Place(*body, proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs());
  }
}

void PhysicsWorld::WakeStaticTrigger(PhysicsProxy& proxy) {
  // A static trigger sleeps, and Bullet skips pairs of two sleepers: awake for one step, it is
  // tested against the sleeping bodies it now meets or has left, without waking them.
  if (!proxy.inBullet || proxy.object->getActivationState() == ACTIVE_TAG) return;
  proxy.object->forceActivationState(ACTIVE_TAG);
  m_dynamics->MayBeAwake(*proxy.object);
  m_wokenStatics.push_back(&proxy);
}

void PhysicsWorld::RemoveFromBullet(PhysicsProxy& proxy) {
  if (!proxy.inBullet) return;
  // What rested on it falls.
  if (proxy.kind != ProxyKind::Trigger) WakeBodiesAround(*proxy.object);
  if (proxy.kind == ProxyKind::Body) {
    m_dynamics->removeRigidBody(&BulletBody(proxy));
  } else {
    m_dynamics->removeCollisionObject(proxy.object.get());
  }
  proxy.inBullet = false;
}

void PhysicsWorld::MarkMaterials(PhysicsProxy& proxy) {
  bool varies = false;
  for (const Collider* c : proxy.colliders) {
    const PhysicsMaterial& m = c->EffectiveMaterial();
    varies = varies || m.staticFriction != m.dynamicFriction;
  }
  proxy.NoteColliders();
  const bool varied = proxy.object->getUserIndex() == detail::kFrictionVaries;
  if (varies != varied) m_frictionVaryingProxies += varies ? 1 : -1;
  proxy.object->setUserIndex(varies ? detail::kFrictionVaries : 0);
}

void PhysicsWorld::DestroyProxy(PhysicsProxy& proxy) {
  if (proxy.preparing) std::erase(m_prepareBodies, &proxy);
  m_sleepers->Remove(proxy);
  if (proxy.object->getUserIndex() == detail::kFrictionVaries) --m_frictionVaryingProxies;
  RemoveFromBullet(proxy);
  std::erase(m_dirtyBodies, &proxy);
  std::erase(m_wokenStatics, &proxy);
  if (proxy.kind == ProxyKind::Trigger && proxy.body && proxy.body->m_proxy) {
    std::erase(proxy.body->m_proxy->followers, &proxy);
  }
  m_proxies.Take(proxy);  // frees it
}

// ---------------------------------------------------------------------------------------------
// Poses

bool PhysicsWorld::PosesSynced() const {
  // Writes to Transforms no collider or body follows (a figure's parts, a camera) need no sync.
  return m_syncedEpoch != ~uint64_t{0} && m_world.WatchedTransformEpoch() <= m_syncedEpoch;
}

void PhysicsWorld::SyncPoses() {
  // Only the watched Transforms written since the last sync (the first time: everything), so
  // neither objects that move without physics (a figure's parts, the UI) nor resting bodies
  // cost anything.
  if (m_syncedEpoch == ~uint64_t{0}) {
    m_proxies.ForEach([&](PhysicsProxy& proxy) { SyncProxyPose(proxy); });
  } else {
    CollectMovedProxies();
    for (PhysicsProxy* proxy : m_movedProxies) SyncProxyPose(*proxy);
    m_movedProxies.clear();
  }
  m_world.ClearMovedTransforms();
  if (!m_structureDirty) m_syncedEpoch = m_world.TransformEpoch();
}

void PhysicsWorld::CollectMovedProxies() {
  // The proxies of every collider and body on a written (watched) Transform or below it. A
  // Transform below one that is itself listed is reached from its own entry.
  ++m_syncPass;
  std::vector<PhysicsProxy*>& moved = m_movedProxies;
  moved.clear();
  auto mark = [&](PhysicsProxy* proxy) {
    if (!proxy || proxy->syncPass == m_syncPass) return;
    proxy->syncPass = m_syncPass;
    moved.push_back(proxy);
  };
  std::vector<const Transform*>& stack = m_walk;
  for (const Transform* written : m_world.MovedTransforms()) {
    if (!written) continue;
    stack.assign(1, written);
    while (!stack.empty()) {
      const Transform* t = stack.back();
      stack.pop_back();
      // An object watched only through its children carries none.
      if (t->IsWatchedItself()) {
        if (const auto parts = m_partsOn.find(t); parts != m_partsOn.end()) {
          for (Collider* collider : parts->second.colliders) mark(collider->m_proxy);
          for (Rigidbody* body : parts->second.bodies) mark(body->m_proxy);
        }
      }
      // Only where a collider or a body is watched (a figure's parts below a body are not).
      for (const Transform* child : t->Children()) {
        if (child->IsWatched() && !child->IsListedAsMoved()) stack.push_back(child);
      }
    }
  }
  // In the proxy list's order, as a walk over all of them would meet them: the order in which
  // bounds reach the broadphase decides the order of its pairs.
  std::sort(moved.begin(), moved.end(), [](const PhysicsProxy* a, const PhysicsProxy* b) { return a->slot < b->slot; });
}

bool PhysicsWorld::SyncProxyPose(PhysicsProxy& proxy) {
  if (proxy.kind == ProxyKind::Body) {
    Rigidbody& body = *proxy.body;
    const Transform& t = body.GetTransform();
    const Vec3 position = t.Position();
    const Quat rotation = t.Rotation();
    const Quat inverse = glm::inverse(rotation);
    // Colliders that moved within the body rebuild it; rescaled ones too, unless the body's
    // one primitive can take its new size where it is.
    bool resized = false;
    for (Collider* c : proxy.colliders) {
      if (glm::abs(c->GetTransform().LossyScale()) != c->m_shapeScale) {
        if (ResizeBodyInPlace(proxy, *c)) {
          resized = true;
        } else {
          ColliderChanged(*c);
        }
      } else if (&c->GetGameObject() != &body.GetGameObject() &&
                 (inverse * (c->WorldCenter() - position) != c->m_childPosition ||
                  glm::normalize(inverse * c->GetTransform().Rotation()) != c->m_childRotation)) {
        m_dirtyBodies.push_back(&proxy);
        m_structureDirty = true;
      }
    }
    if (!resized && position == proxy.position && rotation == proxy.rotation) return false;
    proxy.position = position;
    proxy.rotation = rotation;
    btRigidBody& rb = BulletBody(proxy);
    // A body without solid colliders touches nothing (it pairs with nothing), so nothing rests
    // on it to wake: a rag-doll's limbs that follow the character cost no wake test.
    if (proxy.inBullet && !proxy.colliders.empty()) WakeBodiesAround(rb);
    const btTransform pose = ToBt(position + rotation * body.m_centerOfMass, rotation);
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);  // a teleport: no velocity from the jump
    rb.activate(true);
    proxy.QueuePrepare();
    // Its bounds in the broadphase matter to nothing (no query or pair takes it) until a
    // collider rebuilds it; the step leaves them alone too (detail::DynamicsWorld::updateAabbs).
    if (proxy.inBullet && !proxy.colliders.empty()) m_dynamics->updateSingleAabb(&rb);
    return true;
  }
  Collider& c = *proxy.colliders.front();
  const Transform& t = c.GetTransform();
  const Vec3 position = t.Position();
  const Quat rotation = t.Rotation();
  const Vec3 scale = t.LossyScale();
  const bool resized = scale != proxy.scale;
  if (resized) {
    // A primitive takes its new size where it is; anything else is rebuilt.
    if (!SwapShapeInPlace(c, proxy, false)) {
      ColliderChanged(c);
      return false;
    }
    proxy.scale = scale;
  }
  if (!resized && position == proxy.position && rotation == proxy.rotation) return false;
  proxy.position = position;
  proxy.rotation = rotation;
  const bool wakes = proxy.inBullet && proxy.kind == ProxyKind::Static;
  if (wakes) WakeBodiesAround(*proxy.object);
  const btTransform pose = ToBt(c.WorldCenter(), rotation);
  proxy.object->setWorldTransform(pose);
  proxy.object->setInterpolationWorldTransform(pose);
  if (proxy.inBullet) m_dynamics->updateSingleAabb(proxy.object.get());
  if (wakes) WakeBodiesAround(*proxy.object);
  if (proxy.kind == ProxyKind::Trigger && !proxy.body) WakeStaticTrigger(proxy);
  return true;
}

bool PhysicsWorld::SwapShapeInPlace(Collider& collider, PhysicsProxy& proxy, bool onBody) {
  // Only a lone sphere, box or capsule: Bullet's contact tests for those read the shape afresh
  // at every test, so the object, its broadphase entry and its pairs stay as they are (taking
  // it out and putting it back walks every pair of the world twice).
  if (collider.m_queuedDirty || !proxy.inBullet || proxy.colliders.size() != 1 || proxy.compound ||
      !collider.m_shape || proxy.object->getCollisionShape() != collider.m_shape.get()) {
    return false;
  }
  const int type = collider.m_shape->getShapeType();
  if (type != SPHERE_SHAPE_PROXYTYPE && type != BOX_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE) return false;
  const Vec3 scale = glm::abs(collider.GetTransform().LossyScale());
  std::unique_ptr<btCollisionShape> shape = collider.BuildShape(scale, onBody);
  if (!shape || shape->getShapeType() != type) return false;
  proxy.object->setCollisionShape(shape.get());
  collider.m_shape = std::move(shape);
  collider.m_shapeScale = scale;
  return true;
}

bool PhysicsWorld::ResizeBodyInPlace(PhysicsProxy& proxy, Collider& collider) {
  // The body's one collider, around its centre of mass and not turned within it (no compound).
  Rigidbody& body = *proxy.body;
  const Transform& t = body.GetTransform();
  const Quat inverse = glm::inverse(t.Rotation());
  const Vec3 childPosition = inverse * (collider.WorldCenter() - t.Position());
  const Quat childRotation = glm::normalize(inverse * collider.GetTransform().Rotation());
  if (math::Angle(childRotation, math::Identity()) >= 1e-3f) return false;
  if (!SwapShapeInPlace(collider, proxy, true)) return false;
  collider.m_childPosition = childPosition;
  collider.m_childRotation = childRotation;
  const float volume = ShapeVolume(*collider.m_shape);
  body.m_centerOfMass = childPosition * volume / volume;
  btRigidBody& rb = BulletBody(proxy);
  if (!body.m_kinematic) {
    btVector3 inertia(0, 0, 0);
    rb.getCollisionShape()->calculateLocalInertia(body.m_mass, inertia);
    rb.setMassProps(body.m_mass, inertia);
    rb.updateInertiaTensor();
  }
  // Awake, as a body put back is; the sync then gives it its pose and bounds, and wakes what
  // rests on it or against it, as when it was taken out and put back, from the bounds the
  // broadphase still holds (its old size).
  rb.forceActivationState(ACTIVE_TAG);
  rb.setDeactivationTime(0.0f);
  proxy.QueuePrepare();
  return true;
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Simulate() {
  // Between steps no walk over the lists runs: close the holes that leaving bodies left.
  m_proxies.Compact();
  m_colliders.Compact();
  m_bodies.Compact();
  Flush();
  const float dt = m_world.GetTime().FixedDeltaTime();
  if (m_gravity != m_appliedGravity) {
    m_appliedGravity = m_gravity;
    // A new pull moves what rests (and Bullet gives it only to bodies that are awake).
    m_bodies.ForEach([&](Rigidbody& body) {
      if (body.m_useGravity && !body.m_kinematic && body.m_proxy->inBullet) {
        BulletBody(*body.m_proxy).activate();
        body.m_proxy->QueuePrepare();
      }
    });
    m_dynamics->setGravity(ToBt(m_gravity));
  }
  PrepareBodies(dt);
  RefreshFriction();
  // Exactly one fixed step: no accumulator, no interpolation.
  m_awakeAfterStep.clear();
  m_dynamics->stepSimulation(dt, 0, dt);
  ++m_stepCount;
  ListSleepers();
  for (PhysicsProxy* proxy : m_wokenStatics) proxy->object->forceActivationState(ISLAND_SLEEPING);
  m_wokenStatics.clear();
  WriteBack();
}

void PhysicsWorld::PrepareBodies(float dt) {
  // Only the bodies that may be awake or have something to apply: those Bullet left awake, and
  // those woken, pushed, moved or changed since (everything that does so queues them). A body
  // asleep with nothing to apply and no speed left to clear is left alone, as it would be here.
  std::vector<PhysicsProxy*>& list = m_prepareBodies;
  size_t kept = 0;
  for (PhysicsProxy* entry : list) {
    const bool awake = PrepareBody(*entry, dt);
    // Kinematic bodies leave the list here, awake or not: the step hears of them now.
    if (entry->object->isActive()) m_dynamics->MayBeAwake(*entry->object);
    if (awake) {
      list[kept++] = entry;
    } else {
      entry->preparing = false;
    }
  }
  list.resize(kept);
}

bool PhysicsWorld::PrepareBody(PhysicsProxy& proxy, float dt) {
  Rigidbody* body = proxy.body;
  btRigidBody& rb = BulletBody(proxy);
  if (body->m_movePosition || body->m_moveRotation) {
    rb.activate(true);
    m_moveRequests.push_back(&proxy);
    const Quat rotation = body->m_moveRotation.value_or(ToQuat(rb.getWorldTransform().getRotation()));
    const Vec3 position = body->m_movePosition.value_or(
        ToVec(rb.getWorldTransform().getOrigin()) - ToQuat(rb.getWorldTransform().getRotation()) * body->m_centerOfMass);
    const btTransform target = ToBt(position + rotation * body->m_centerOfMass, rotation);
    rb.setWorldTransform(target);
    // A kinematic body keeps its previous pose as the start of the step's motion, so Bullet
    // derives the velocity that carries what rests on it. A dynamic body is simply placed.
    if (!body->m_kinematic) rb.setInterpolationWorldTransform(target);
  }
  if (body->m_kinematic) {
    body->m_pendingForce = body->m_pendingTorque = Vec3(0.0f);
    proxy.stepVelocity = Vec3(0.0f);
    return false;
  }
  if (body->m_pendingForce != Vec3(0.0f) || body->m_pendingTorque != Vec3(0.0f)) rb.activate();
  if (!rb.isActive()) {
    // Asleep: at rest (Bullet stopped it), nothing to apply.
    proxy.stepVelocity = Vec3(0.0f);
    return false;
  }
  m_sleepers->Remove(proxy);
  if (body->m_pendingForce != Vec3(0.0f)) rb.applyCentralForce(ToBt(body->m_pendingForce));
  if (body->m_pendingTorque != Vec3(0.0f)) rb.applyTorque(ToBt(body->m_pendingTorque));
  body->m_pendingForce = body->m_pendingTorque = Vec3(0.0f);
  if (body->m_drag > 0.0f) rb.setLinearVelocity(rb.getLinearVelocity() * (1.0f / (1.0f + body->m_drag * dt)));
  if (body->m_angularDrag > 0.0f) {
    rb.setAngularVelocity(rb.getAngularVelocity() * (1.0f / (1.0f + body->m_angularDrag * dt)));
  }
  proxy.stepVelocity = ToVec(rb.getLinearVelocity());
  // Awake: should it fall asleep in the step, it is listed among the sleepers after it, and
  // the next step clears the speed it went in with.
  return true;
}

void PhysicsWorld::WriteBack() {
  // What moved: the dynamic bodies Bullet reports awake, and the bodies given a move target
  // (kinematic ones are moved by it; all of them forget it).
  const bool wasSynced = PosesSynced();
  std::vector<PhysicsProxy*>& moved = m_awakeAfterStep;
  for (PhysicsProxy* proxy : m_moveRequests) {
    proxy->body->m_movePosition.reset();
    proxy->body->m_moveRotation.reset();
    moved.push_back(proxy);
  }
  m_moveRequests.clear();
  // In body order, so a body nested in another is placed after it.
  std::sort(moved.begin(), moved.end(),
            [](const PhysicsProxy* a, const PhysicsProxy* b) { return a->body->m_slot < b->body->m_slot; });
  moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
  for (PhysicsProxy* proxy : moved) {
    proxy->QueuePrepare();  // awake: the next step applies its drag and forces
    Rigidbody& body = *proxy->body;
    const btTransform& pose = BulletBody(*proxy).getWorldTransform();
    const Quat rotation = ToQuat(pose.getRotation());
    const Vec3 position = ToVec(pose.getOrigin()) - rotation * body.m_centerOfMass;
    Transform& t = body.GetTransform();
    t.SetPositionAndRotation(position, rotation);
    // Remember what the Transform now says, so the next sync sees no teleport.
    proxy->position = t.Position();
    proxy->rotation = t.Rotation();
    // Triggers that follow it.
    for (PhysicsProxy* follower : proxy->followers) SyncProxyPose(*follower);
  }
  moved.clear();
  if (wasSynced && !m_hasNestedBodies && !m_structureDirty) {
    // Only the write-back wrote since the sync, and Bullet already has those poses.
    m_syncedEpoch = m_world.TransformEpoch();
    m_world.ClearMovedTransforms();
  }
}

}  // namespace platform
