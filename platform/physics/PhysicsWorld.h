#pragma once
// PhysicsWorld: the World's physics service. It keeps the Bullet world in step with the scene's
// rigid bodies and colliders, runs one simulation step per World physics step (the World's
// fixed step, FramePhase::PhysicsSimulate), writes dynamic bodies back to their Transforms,
// reports contacts (FramePhase::PhysicsContacts) and answers queries. The rules the game relies
// on are listed in platform/physics/README.md; the important ones are repeated at each call.
//
// Poses: a Transform written by the game reaches the physics world before the next query or
// step (skipped when World::WatchedTransformEpoch() says nothing it follows moved).
//
// Contacts: after each step every behaviour on the objects of a touching pair that derives from
// CollisionListener or TriggerListener is told (enter, stay each step, exit), the collider's
// object first, then its rigid body's object when that is another one; the lower PhysicsId side
// of a pair first; pairs in order of (lower id, higher id), exits before enters and stays.
// Collision notifications need a dynamic (non-kinematic) body on one side, trigger
// notifications a trigger on one side and a rigid body (kinematic counts) on either. A collider
// that is disabled, deactivated or destroyed while touching ends its pairs at once, inside that
// call, with exits to both sides' active behaviours.

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SlotList.h"
#include "platform/core/WorldService.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/CollisionListener.h"
#include "platform/physics/PairTable.h"
#include "platform/physics/RaycastHit.h"

class btCollisionAlgorithmCreateFunc;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btConvexShape;
class btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btSequentialImpulseConstraintSolver;
struct btDbvtNode;
template <typename T>
class btAlignedObjectArray;

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;
class TriggerListener;
class World;
namespace detail {
class DynamicsWorld;
class PairCache;
struct PhysicsProxy;
struct QueryFilter;
class SleeperGrid;

/// A pair that touched at the last step, linked into both colliders' lists of pairs (side 0:
/// the low collider's list, side 1: the high one's), so that a collider that goes away finds
/// its pairs without looking at anyone else's.
struct TouchingPair {
  PairKey key;
  Ref<Collider> low;
  Ref<Collider> high;
  bool trigger = false;
  bool entered = false;  // its enter notification went out (so it owes an exit)
  /// No behaviour on either side can hear it, as of this version of the World's behaviours
  /// (forgotten when either collider changes body).
  bool unheard = false;
  uint64_t unheardBehaviours = ~uint64_t{0};
  bool ended = false;    // it stopped during this step's notifications; freed after them
  TouchingPair* next[2] = {nullptr, nullptr};
  TouchingPair* prev[2] = {nullptr, nullptr};
};
}  // namespace detail

/// Every layer.
inline constexpr int kAllLayers = ~0;
/// A cast length without limit.
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal,  ///< the world's setting QueriesHitTriggers() (true by default)
  Ignore,
  Collide,
};

class PhysicsWorld final : public WorldService {
 public:
  /// Two surfaces closer than this count as touching: overlap and check tests, the start of a
  /// cast, and contact notifications.
  static constexpr float kTouchTolerance = 1e-3f;
  /// Resting contacts that the solver leaves slightly apart still count as touching up to this
  /// distance for collision notifications (triggers use kTouchTolerance).
  static constexpr float kCollisionContactTolerance = 0.01f;

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Settings.
  /// Acceleration of every body that uses gravity, units/s^2. Default (0, -9.81, 0).
  const Vec3& Gravity() const { return m_gravity; }
  void SetGravity(const Vec3& gravity) { m_gravity = gravity; }
  /// What QueryTriggerInteraction::UseGlobal means. Default true.
  bool QueriesHitTriggers() const { return m_queriesHitTriggers; }
  void SetQueriesHitTriggers(bool hit) { m_queriesHitTriggers = hit; }

  // Casts. `direction` need not be unit length; a zero direction, a zero or negative length, or a
  // negative radius finds nothing. Lengths may be kInfinity.
  // First-hit forms: the nearest collider, ignoring colliders that the cast touches or overlaps
  // at its start. All-hits forms: one hit per collider (its nearest), sorted by distance, equal
  // distances in PhysicsId order; a shape cast (sphere, capsule, box) reports a collider it
  // touches at its start at distance 0 with point Vec3(0) and normal -direction. A ray never
  // reports a convex collider its origin is inside of, in either form.
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                    float maxDistance = kInfinity, int layerMask = kAllLayers,
                                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                     float maxDistance = kInfinity, int layerMask = kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                       float maxDistance = kInfinity, int layerMask = kAllLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                        float maxDistance = kInfinity, int layerMask = kAllLayers,
                                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// `point1`, `point2`: centres of the capsule's two cap spheres.
  std::optional<RaycastHit> CapsuleCast(const Vec3& point1, const Vec3& point2, float radius,
                                        const Vec3& direction, float maxDistance = kInfinity,
                                        int layerMask = kAllLayers,
                                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  std::vector<RaycastHit> CapsuleCastAll(const Vec3& point1, const Vec3& point2, float radius,
                                         const Vec3& direction, float maxDistance = kInfinity,
                                         int layerMask = kAllLayers,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  std::optional<RaycastHit> BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
                                    const Quat& orientation = Quat(1, 0, 0, 0),
                                    float maxDistance = kInfinity, int layerMask = kAllLayers,
                                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  std::vector<RaycastHit> BoxCastAll(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
                                     const Quat& orientation = Quat(1, 0, 0, 0),
                                     float maxDistance = kInfinity, int layerMask = kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Overlap tests: the colliders that touch the shape (within kTouchTolerance), in PhysicsId
  // order. The pointers are valid until colliders are destroyed; do not keep them.
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  std::vector<Collider*> OverlapCapsule(const Vec3& point1, const Vec3& point2, float radius,
                                        int layerMask = kAllLayers,
                                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                    const Quat& orientation = Quat(1, 0, 0, 0), int layerMask = kAllLayers,
                                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  bool CheckSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  bool CheckCapsule(const Vec3& point1, const Vec3& point2, float radius, int layerMask = kAllLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  bool CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation = Quat(1, 0, 0, 0),
                int layerMask = kAllLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  /// Whether the broadphase bounds of any collider on the mask meet `box`: a cheap pre-test for
  /// a group of queries. The bounds are those every cast and overlap walks (the shape's box grown
  /// by Bullet's margins), so it may say true for a collider whose shape is a little way off;
  /// false means no cast or overlap that stays inside `box` finds anything on those layers.
  bool CheckBounds(const Bounds& box, int layerMask = kAllLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  /// The point of `collider` nearest to `point`; `point` itself when inside (see Collider).
  Vec3 ClosestPoint(const Collider& collider, const Vec3& point);

  /// Bring the physics world up to date with the scene now (queries and the step do it).
  void SyncTransforms();
  /// Number of simulation steps run so far.
  uint64_t StepCount() const { return m_stepCount; }

  /// The Bullet world underneath, for tools and benchmarks. Objects carry a PhysicsProxy as user
  /// pointer; do not add or remove objects through it.
  btDiscreteDynamicsWorld& BulletWorld();

  ServiceOrder Order() const override { return ServiceOrder::Physics; }

  void OnPhase(FramePhase phase) override;
  void OnComponentDestroyed(Component& component) override;

 private:
  friend class Collider;
  friend class Rigidbody;
  using PairKey = detail::PairKey;
  using PairState = detail::TouchingPair;
  enum class EventKind { Enter, Stay, Exit };
  struct ContactEvent {
    EventKind kind = EventKind::Enter;
    bool trigger = false;
    PairKey key;
    /// Enter and stay: the touching pair, which lives until the step's notifications are over.
    PairState* pair = nullptr;
    /// Exit: the two colliders (the pair is gone).
    Ref<Collider> low;
    Ref<Collider> high;
    /// As seen from the low side (normals point from high towards low): the points of a range
    /// of m_touches, which stay as they are until the next step's. Empty on exit.
    uint32_t firstContact = 0;
    uint32_t contactCount = 0;
    Vec3 relativeVelocity{0.0f};  // low's body minus high's

    Collider* Low() const { return pair ? pair->low.Get() : low.Get(); }
    Collider* High() const { return pair ? pair->high.Get() : high.Get(); }
  };
  /// One touching contact point of this step, seen from the pair's low side.
  struct Touch {
    PairKey key;
    Collider* low = nullptr;
    Collider* high = nullptr;
    bool trigger = false;
    Vec3 relativeVelocity{0.0f};
    ContactPoint point;
  };

  // Registration, called by the components' enable and disable hooks.
  void RegisterCollider(Collider& collider);
  void UnregisterCollider(Collider& collider);
  void ColliderChanged(Collider& collider);
  void MaterialChanged(Collider& collider);
  void RegisterBody(Rigidbody& body);
  void UnregisterBody(Rigidbody& body);
  void BodySettingsChanged(Rigidbody& body);
  void ForgetPart(const Transform& t, const Collider* collider, const Rigidbody* body);

  // Keeping Bullet in step with the scene (PhysicsWorld.cpp).
  void Flush();
  void RebuildStructure();
  void DetachCollider(Collider& collider);
  void AttachCollider(Collider& collider);
  Rigidbody* OwnerBody(const Collider& collider) const;
  void RebuildBody(detail::PhysicsProxy& proxy);
  void AddToBullet(detail::PhysicsProxy& proxy);
  void RemoveFromBullet(detail::PhysicsProxy& proxy);
  void DestroyProxy(detail::PhysicsProxy& proxy);
  void MarkMaterials(detail::PhysicsProxy& proxy);
  void WakeBodiesAround(const btCollisionObject& object);
  void ListSleepers();
  void WakeStaticTrigger(detail::PhysicsProxy& proxy);
  bool PosesSynced() const;
  void SyncPoses();
  void CollectMovedProxies();
  bool SyncProxyPose(detail::PhysicsProxy& proxy);
  bool SwapShapeInPlace(Collider& collider, detail::PhysicsProxy& proxy, bool onBody);
  bool ResizeBodyInPlace(detail::PhysicsProxy& proxy, Collider& collider);
  void Simulate();
  void PrepareBodies(float dt);
  bool PrepareBody(detail::PhysicsProxy& proxy, float dt);
  void WriteBack();

  // Queries (PhysicsQueries.cpp).
  detail::QueryFilter MakeFilter(int layerMask, QueryTriggerInteraction triggers) const;
  float EffectiveLength(const Vec3& origin, float maxDistance, float radius) const;
  std::optional<RaycastHit> SweepFirst(const btConvexShape& shape, const Vec3& center, const Quat& rotation,
                                       const Vec3& direction, float maxDistance, const detail::QueryFilter& filter);
  std::vector<RaycastHit> SweepAll(const btConvexShape& shape, const Vec3& center, const Quat& rotation,
                                   const Vec3& direction, float maxDistance, const detail::QueryFilter& filter);
  void Overlap(const btCollisionShape& shape, const Vec3& center, const Quat& rotation, const detail::QueryFilter& filter,
               bool stopAtFirst, std::vector<Collider*>& out);

  // Contacts (PhysicsContacts.cpp). ProcessContacts runs its steps in this order.
  void ProcessContacts();
  void CollectTouches();
  static bool SameTouch(const Touch& a, const Touch& b);
  void EndPairsNoLongerTouching(const std::vector<PairKey>& keys, std::vector<ContactEvent>& exits);
  void EnterAndStayEvents(const std::vector<Touch>& touches, std::vector<ContactEvent>& exits);
  /// The step's exits, then its enters and stays.
  void DispatchEvents(const std::vector<ContactEvent>& exits, const std::vector<ContactEvent>& touching);
  bool Unheard(PairState& pair);
  bool MayHear(Collider& self, bool trigger);
  void ExitPair(PairState& pair, std::vector<ContactEvent>& exits);
  void RefreshFriction();
  void EndPairsOf(Collider& collider);
  /// The collider may belong to another body now: its pairs look again at who hears them.
  void ForgetWhoHears(Collider& collider);
  static ContactEvent ExitEvent(const PairState& pair);
  PairState& AddTouching(const PairKey& key, Collider& low, Collider& high, bool trigger);
  void EraseTouching(PairState& pair);
  void FreeEndedPairs();
  void FlushPendingEvents();
  void Deliver(const ContactEvent& event);

  World& m_world;
  Vec3 m_gravity{0.0f, -9.81f, 0.0f};
  Vec3 m_appliedGravity{0.0f, -9.81f, 0.0f};
  bool m_queriesHitTriggers = true;

  std::unique_ptr<btDefaultCollisionConfiguration> m_configuration;
  // Sphere-against-box contacts by Bullet's dedicated closed-form test (one per order).
  std::unique_ptr<btCollisionAlgorithmCreateFunc> m_sphereBox;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> m_boxSphere;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> m_capsuleBox;
  std::unique_ptr<btCollisionDispatcher> m_dispatcher;
  std::unique_ptr<detail::PairCache> m_pairCache;  // the broadphase's
  std::unique_ptr<btDbvtBroadphase> m_broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
  std::unique_ptr<detail::DynamicsWorld> m_dynamics;
  std::unique_ptr<btOverlapFilterCallback> m_pairFilter;
  std::unique_ptr<btCollisionObject> m_queryObject;
  /// The broadphase walk's stack, kept from one ray or sweep to the next.
  std::unique_ptr<btAlignedObjectArray<const btDbvtNode*>> m_walkStack;

  struct ProxySlot {
    static size_t& Get(detail::PhysicsProxy& proxy);
  };
  struct ColliderSlot {
    static size_t& Get(Collider& collider);
  };
  struct BodySlot {
    static size_t& Get(Rigidbody& body);
  };
  // In creation / registration order; leaving costs the same however many there are.
  SlotList<std::unique_ptr<detail::PhysicsProxy>, ProxySlot> m_proxies;
  SlotList<Collider*, ColliderSlot> m_colliders;
  SlotList<Rigidbody*, BodySlot> m_bodies;
  std::vector<Collider*> m_dirtyColliders;
  std::vector<detail::PhysicsProxy*> m_dirtyBodies;
  /// Dynamic bodies Bullet reported awake after the step (their motion states), to write back.
  std::vector<detail::PhysicsProxy*> m_awakeAfterStep;
  /// Bodies the next step prepares (PhysicsProxy::QueuePrepare), in no particular order.
  std::vector<detail::PhysicsProxy*> m_prepareBodies;
  /// The sleeping dynamic bodies, by where they lie (some listed may have woken since).
  std::unique_ptr<detail::SleeperGrid> m_sleepers;
  /// Bodies given a MovePosition/MoveRotation target for this step.
  std::vector<detail::PhysicsProxy*> m_moveRequests;
  /// Static triggers kept awake through the next step, so it tests them against sleeping bodies.
  std::vector<detail::PhysicsProxy*> m_wokenStatics;
  std::vector<detail::PhysicsProxy*> m_movedProxies;
  std::vector<const Transform*> m_walk;
  /// The registered colliders and bodies of each object that has any, by its Transform: the
  /// pose sync finds what a moved Transform carries without a type test per component.
  struct PartsOn {
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
  };
  std::unordered_map<const Transform*, PartsOn> m_partsOn;
  uint64_t m_syncPass = 0;
  bool m_structureDirty = false;
  bool m_materialsChanged = false;
  /// Proxies whose colliders rub differently resting and sliding (kFrictionVaries).
  int m_frictionVaryingProxies = 0;
  bool m_hasNestedBodies = false;
  /// Counts bodies registered and unregistered; with the World's hierarchy version, when the
  /// nesting of bodies was last looked at.
  uint64_t m_bodiesVersion = 0;
  std::pair<uint64_t, uint64_t> m_nestingCheckedAt{~uint64_t{0}, ~uint64_t{0}};
  uint64_t m_syncedEpoch = ~uint64_t{0};
  uint64_t m_nextColliderId = 1;
  uint64_t m_stepCount = 0;

  /// Pairs touching since the last step (records keep their address: the lists point at them).
  detail::PairTable<PairState> m_touching;
  /// The last step's touching keys in order: what was touching, to find what stopped.
  std::vector<PairKey> m_lastTouchKeys;
  /// Their records, side by side (a record a collider's leaving erased since no longer holds
  /// its key); and this step's keys' records from last step, where they had one.
  std::vector<PairState*> m_lastTouchPairs;
  std::vector<PairState*> m_stepPairs;
  /// Pairs that ended during the step's notifications, freed when they are over.
  std::vector<PairKey> m_endedPairs;
  std::vector<ContactEvent> m_pendingEvents;
  /// A listener a delivery tells: its component, and the component as the listener it is.
  struct Receiver {
    Ref<Component> component;
    TriggerListener* trigger = nullptr;
    CollisionListener* collision = nullptr;
  };
  std::vector<Receiver> m_receivers;
  // The step's working lists, kept so that a step allocates nothing once they have grown.
  std::vector<Touch> m_touches;
  // The touches of the last contact pass and of this one, manifold by manifold in Bullet's
  // order, before sorting (a manifold left as it was takes its records from the last pass's).
  std::vector<Touch> m_manifoldTouches;
  std::vector<Touch> m_manifoldTouchesNext;
  std::vector<Touch> m_checkTouches;
  std::vector<char> m_manifoldSame;
  std::vector<std::pair<uint64_t, uint32_t>> m_touchOrder;
  std::vector<std::pair<uint64_t, uint32_t>> m_touchOrderScratch;
  std::vector<PairKey> m_stepKeys;
  std::vector<ContactEvent> m_stepEvents;
  std::vector<ContactEvent> m_currentEvents;
  bool m_dispatching = false;
};

}  // namespace platform
