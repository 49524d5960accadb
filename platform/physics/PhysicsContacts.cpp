// The contact half of PhysicsWorld: friction refresh before a step, and the enter/stay/exit
// notifications after it.

#include <algorithm>
#include <bit>
#include <optional>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/PhysicsProxy.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerListener.h"

namespace platform {

using detail::PhysicsProxy;
using detail::ProxyKind;
using detail::ToVec;

namespace {

bool IsDynamicBodyProxy(const PhysicsProxy& p) { return p.kind == ProxyKind::Body && p.dynamicBody; }

/// The collider of `p` hit through child index `index`, and its PhysicsId.
std::pair<Collider*, uint64_t> ColliderAndId(const PhysicsProxy& p, int index) {
  if (p.single) return {p.single, p.singleId};
  Collider* c = p.ColliderAt(index);
  return {c, c ? c->PhysicsId() : 0};
}

/// Sorts `order` (a key packed into 64 bits, the record's place) by key, places keeping their
/// order among equal keys: a radix sort over the key's used bits, as std::sort of the pairs
/// would leave them.
void SortByKey(std::vector<std::pair<uint64_t, uint32_t>>& order, std::vector<std::pair<uint64_t, uint32_t>>& scratch,
               uint64_t maxKey) {
  constexpr int kBits = 11;
  constexpr size_t kBuckets = size_t{1} << kBits;
  scratch.resize(order.size());
  for (int shift = 0; shift < 64 && (maxKey >> shift) != 0; shift += kBits) {
    size_t counts[kBuckets] = {};
    for (const auto& e : order) ++counts[(e.first >> shift) & (kBuckets - 1)];
    size_t sum = 0;
    for (size_t& c : counts) {
      const size_t n = c;
      c = sum;
      sum += n;
    }
    for (const auto& e : order) scratch[counts[(e.first >> shift) & (kBuckets - 1)]++] = e;
    std::swap(order, scratch);
  }
}

/// Whether a behaviour of `self` (its object, or its body's object `bodyObject`) can hear the
/// notification's kind; most colliders (floors, walls) have no listener at all.
bool MayListen(detail::ListenerCache& cache, const GameObject& self, const GameObject* bodyObject, bool trigger) {
  const uint64_t bodyVersion = bodyObject ? bodyObject->ComponentsVersion() : 0;
  if (cache.selfVersion != self.ComponentsVersion() || cache.bodyObject != bodyObject ||
      cache.bodyVersion != bodyVersion) {
    cache = {self.ComponentsVersion(), bodyObject, bodyVersion, false, false};
    for (const GameObject* go : {&self, bodyObject}) {
      if (!go) continue;
      for (const auto& c : go->Components()) {
        if (!c->IsBehaviour()) continue;
        cache.trigger = cache.trigger || dynamic_cast<TriggerListener*>(c.get()) != nullptr;
        cache.collision = cache.collision || dynamic_cast<CollisionListener*>(c.get()) != nullptr;
      }
    }
  }
  return trigger ? cache.trigger : cache.collision;
}

}  // namespace

bool PhysicsWorld::SameTouch(const Touch& a, const Touch& b) {
  return a.key == b.key && a.low == b.low && a.high == b.high && a.trigger == b.trigger &&
         a.relativeVelocity == b.relativeVelocity && a.point.point == b.point.point &&
         a.point.normal == b.point.normal && a.point.separation == b.point.separation;
}

void PhysicsWorld::RefreshFriction() {
  // Contacts take their materials when they appear; after that only pairs whose friction
  // differs at rest need looking at (none, most of the time: then no manifold is read), unless
  // a material changed since the last step.
  const bool all = m_materialsChanged;
  m_materialsChanged = false;
  if (!all && m_frictionVaryingProxies == 0) return;
  const int count = m_dispatcher->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = m_dispatcher->getManifoldByIndexInternal(i);
    if (!all && m->getBody0()->getUserIndex() != detail::kFrictionVaries &&
        m->getBody1()->getUserIndex() != detail::kFrictionVaries) {
      continue;
    }
    const PhysicsProxy* p0 = detail::ProxyOf(m->getBody0());
    const PhysicsProxy* p1 = detail::ProxyOf(m->getBody1());
    if (!p0 || !p1) continue;
    // Two single colliders: one combination for all the pair's points.
    const std::optional<detail::CombinedMaterial> pair =
        p0->material && p1->material ? std::optional(detail::CombinedMaterial(*p0->material, *p1->material))
                                     : std::nullopt;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      btManifoldPoint& pt = m->getContactPoint(j);
      if (pair) {
        pair->ApplyTo(pt, m->getBody0(), m->getBody1());
        continue;
      }
      const PhysicsMaterial* m0 = p0->MaterialAt(pt.m_index0);
      const PhysicsMaterial* m1 = p1->MaterialAt(pt.m_index1);
      if (m0 && m1) detail::CombinedMaterial(*m0, *m1).ApplyTo(pt, m->getBody0(), m->getBody1());
    }
  }
}

void PhysicsWorld::ProcessContacts() {
  // The step's buffers are kept from one step to the next: no allocation once they have grown.
  CollectTouches();
  std::vector<PairKey>& keys = m_stepKeys;
  keys.clear();
  for (const Touch& t : m_touches) {
    if (keys.empty() || keys.back() != t.key) keys.push_back(t.key);
  }
  // Exits first, in key order: pairs that touched at the last step and no longer do, or whose
  // kind changed (a collider became a trigger); then enters and stays.
  std::vector<ContactEvent>& events = m_stepEvents;
  events.clear();
  EndPairsNoLongerTouching(keys, events);
  const size_t ended = events.size();
  EnterAndStayEvents(m_touches, events);
  std::swap(m_lastTouchKeys, keys);
  // One enter or stay per key, in key order: their records go with the keys.
  m_lastTouchPairs.clear();
  for (const ContactEvent& e : m_currentEvents) m_lastTouchPairs.push_back(e.pair);
  if (events.size() > ended) {
    std::stable_sort(events.begin(), events.end(),
                     [](const ContactEvent& a, const ContactEvent& b) { return a.key < b.key; });
  }
  DispatchEvents(events, m_currentEvents);
  events.clear();
  m_currentEvents.clear();
}

void PhysicsWorld::CollectTouches() {
  // One record per touching contact point, sorted by pair (a pair of compound children shows
  // up once per contact point), the points of one pair in the order Bullet lists them.
  auto stepVelocity = [](const PhysicsProxy* p) {
    // Speeds going into the step: what the pair hit each other with.
    if (!p->body) return Vec3(0.0f);
    return p->kind == ProxyKind::Body ? p->stepVelocity : p->body->m_proxy->stepVelocity;
  };
  // Manifold by manifold, in Bullet's order. A manifold whose pair was tested neither in this
  // step nor in the last one (both members asleep: most things resting on the floor) is as the
  // last pass read it, and so are its members' speeds going into the step (a body that fell
  // asleep in the last step had its speed cleared going into this one): its records are the
  // last pass's, copied from that pass's list without reading the manifold.
  auto& dispatcher = static_cast<detail::StepDispatcher&>(*m_dispatcher);
  const uint64_t now = dispatcher.Dispatches();
  const std::vector<Touch>& before = m_manifoldTouches;
  std::vector<Touch>& touches = m_manifoldTouchesNext;
  touches.clear();
  const int count = m_dispatcher->getNumManifolds();
  btPersistentManifold* const* manifolds = count > 0 ? m_dispatcher->getInternalManifoldPointer() : nullptr;
  const bool checking = m_dynamics->Checking();
  // Which manifolds are as they were, worked out first (the loop looks ahead to prefetch).
  m_manifoldSame.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const detail::ManifoldRecord& record = dispatcher.RecordAt(i);
    m_manifoldSame[static_cast<size_t>(i)] = record.readAt + 1 == now && !dispatcher.TestedLately(record);
  }
  const auto same = [&](int i) { return m_manifoldSame[static_cast<size_t>(i)] != 0; };
  const auto read = [&](const btPersistentManifold* m, std::vector<Touch>& out) {
    const int points = m->getNumContacts();
    if (points == 0) return;
    const PhysicsProxy* p0 = detail::ProxyOf(m->getBody0());
    const PhysicsProxy* p1 = detail::ProxyOf(m->getBody1());
    if (!p0 || !p1 || !p0->inBullet || !p1->inBullet) return;
    const bool triggerPair = p0->kind == ProxyKind::Trigger || p1->kind == ProxyKind::Trigger;
    if (triggerPair ? !(p0->body || p1->body) : !(IsDynamicBodyProxy(*p0) || IsDynamicBodyProxy(*p1))) return;
    const float tolerance = triggerPair ? kTouchTolerance : kCollisionContactTolerance;
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > tolerance) continue;
      const auto [c0, id0] = ColliderAndId(*p0, pt.m_index0);
      const auto [c1, id1] = ColliderAndId(*p1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool swap = id1 < id0;
      Touch& t = out.emplace_back();
      t.low = swap ? c1 : c0;
      t.high = swap ? c0 : c1;
      t.key = {swap ? id1 : id0, swap ? id0 : id1};
      t.trigger = triggerPair;
      t.relativeVelocity = (stepVelocity(p0) - stepVelocity(p1)) * (swap ? -1.0f : 1.0f);
      // Bullet's normal points from body 1 towards body 0; the low side's view wants it from
      // high to low.
      const Vec3 n = ToVec(pt.m_normalWorldOnB);
      t.point = {(ToVec(pt.getPositionWorldOnA()) + ToVec(pt.getPositionWorldOnB())) * 0.5f, swap ? -n : n,
                 pt.getDistance()};
    }
  };
  for (int i = 0; i < count; ++i) {
    detail::ManifoldRecord& record = dispatcher.RecordAt(i);
    const uint32_t first = static_cast<uint32_t>(touches.size());
    if (same(i)) {
      const auto from = before.begin() + record.first;
      touches.insert(touches.end(), from, from + record.count);
      if (checking) {
        // Tests: the manifold read afresh gives the very same records.
        m_checkTouches.clear();
        read(manifolds[i], m_checkTouches);
        if (!std::equal(m_checkTouches.begin(), m_checkTouches.end(), from, from + record.count, SameTouch)) {
          m_dynamics->NoteMissed();
        }
      }
      record.first = first;
      record.readAt = now;
      continue;
    }
    record.first = first;
    record.count = 0;
    record.readAt = now;
    // Thousands of manifolds, each a few kilobytes and far from the next: ask for the memory
    // each one is read at (its count and bodies; its first point; its bodies' proxies) a few
    // manifolds ahead.
    if (i + 8 < count && !same(i + 8)) {
      const btPersistentManifold* ahead = manifolds[i + 8];
      __builtin_prefetch(&ahead->m_companionIdA);
      __builtin_prefetch(reinterpret_cast<const char*>(&ahead->m_companionIdA) - 32);
      __builtin_prefetch(&ahead->getContactPoint(0).m_distance1);
    }
    if (i + 4 < count && !same(i + 4)) {
      const btPersistentManifold* ahead = manifolds[i + 4];
      if (ahead->getNumContacts() > 0) {
        __builtin_prefetch(ahead->getBody0()->getUserPointer());
        __builtin_prefetch(ahead->getBody1()->getUserPointer());
      }
    }
    read(manifolds[i], touches);
    record.count = static_cast<uint32_t>(touches.size()) - first;
  }
  std::swap(m_manifoldTouches, m_manifoldTouchesNext);  // the next pass copies from this one
  const std::vector<Touch>& listed = m_manifoldTouches;
  // The stable sort by key, without moving whole records around: (key, place) pairs, by a radix
  // sort while both ids fit side by side in 64 bits (they are creation numbers), else std::sort.
  const auto byKey = [](const Touch& a, const Touch& b) { return a.key < b.key; };
  if (std::is_sorted(listed.begin(), listed.end(), byKey)) {
    m_touches.assign(listed.begin(), listed.end());
    return;
  }
  uint64_t maxId = 0;
  for (const Touch& t : listed) maxId = std::max(maxId, t.key.high);
  std::vector<std::pair<uint64_t, uint32_t>>& order = m_touchOrder;
  order.clear();
  if (const int bits = std::bit_width(maxId); bits <= 32) {
    for (size_t i = 0; i < listed.size(); ++i) {
      order.emplace_back((listed[i].key.low << bits) | listed[i].key.high, static_cast<uint32_t>(i));
    }
    SortByKey(order, m_touchOrderScratch, (maxId << bits) | maxId);
  } else {
    std::vector<std::pair<PairKey, uint32_t>> wide;
    for (size_t i = 0; i < listed.size(); ++i) wide.emplace_back(listed[i].key, static_cast<uint32_t>(i));
    std::sort(wide.begin(), wide.end());
    for (const auto& entry : wide) order.emplace_back(0, entry.second);
  }
  m_touches.clear();
  for (const auto& entry : order) m_touches.push_back(listed[entry.second]);
}

void PhysicsWorld::ExitPair(PairState& pair, std::vector<ContactEvent>& exits) {
  if (pair.entered) exits.push_back(ExitEvent(pair));
  EraseTouching(pair);
}

void PhysicsWorld::EndPairsNoLongerTouching(const std::vector<PairKey>& keys, std::vector<ContactEvent>& exits) {
  // One merge of two sorted key lists: last step's and this step's. Pairs that go on touching
  // take their record from last step's list (no lookup for things resting where they were).
  m_stepPairs.assign(keys.size(), nullptr);
  size_t next = 0;
  for (size_t i = 0; i < m_lastTouchKeys.size(); ++i) {
    const PairKey& before = m_lastTouchKeys[i];
    while (next < keys.size() && keys[next] < before) ++next;
    // Records stay where they are and are cleared when erased, so one that still holds its key
    // is the pair's (EnterAndStayEvents looks at the key of those that go on); ended pairs may
    // already be gone (a collider that left ended them at once).
    PairState* pair = m_lastTouchPairs[i];
    if (next < keys.size() && keys[next] == before) {
      m_stepPairs[next] = pair;
      continue;
    }
    if (pair->key != before) pair = m_touching.Find(before);
    if (pair) ExitPair(*pair, exits);
  }
}

void PhysicsWorld::EnterAndStayEvents(const std::vector<Touch>& touches, std::vector<ContactEvent>& exits) {
  std::vector<ContactEvent>& current = m_currentEvents;
  current.clear();
  for (size_t first = 0, k = 0; first < touches.size(); ++k) {
    const Touch& t = touches[first];
    size_t last = first + 1;
    while (last < touches.size() && touches[last].key == t.key) ++last;
    ContactEvent& e = current.emplace_back();
    e.kind = EventKind::Stay;
    PairState* pair = m_stepPairs[k] && m_stepPairs[k]->key == t.key ? m_stepPairs[k] : m_touching.Find(t.key);
    if (pair && pair->trigger != t.trigger) {
      ExitPair(*pair, exits);
      pair = nullptr;
    }
    if (!pair) {
      e.kind = EventKind::Enter;
      e.pair = &AddTouching(t.key, *t.low, *t.high, t.trigger);
    } else {
      e.pair = pair;
    }
    e.trigger = t.trigger;
    e.key = t.key;
    e.relativeVelocity = t.relativeVelocity;
    e.firstContact = static_cast<uint32_t>(first);
    e.contactCount = static_cast<uint32_t>(last - first);
    first = last;
  }
}

void PhysicsWorld::DispatchEvents(const std::vector<ContactEvent>& exits, const std::vector<ContactEvent>& touching) {
  m_dispatching = true;
  for (const std::vector<ContactEvent>* events : {&exits, &touching}) {
    for (const ContactEvent& e : *events) {
      if (e.kind != EventKind::Exit) {
        // Skip pairs that a notification before this one ended.
        if (e.pair->ended) continue;
        e.pair->entered = true;
        // Most touching pairs (things resting on the floor) have nobody to tell.
        if (Unheard(*e.pair)) continue;
      }
      Deliver(e);
      FlushPendingEvents();
    }
  }
  m_dispatching = false;
  FreeEndedPairs();
}

bool PhysicsWorld::MayHear(Collider& self, bool trigger) {
  // The collider's object, then its body's object when that is another one.
  const GameObject* objects[2] = {&self.GetGameObject(), nullptr};
  if (Rigidbody* body = self.AttachedRigidbody(); body && &body->GetGameObject() != objects[0]) {
    objects[1] = &body->GetGameObject();
  }
  return MayListen(self.m_listeners, *objects[0], objects[1], trigger);
}

bool PhysicsWorld::Unheard(PairState& pair) {
  // What the pair's delivery would find, kept on the pair while no behaviour comes or goes
  // anywhere (listeners are behaviours; colliders, bodies and meshes coming and going change
  // nothing here) and neither collider changes body (ForgetWhoHears; a collider waiting to be
  // rebuilt finds its body by the hierarchy, so its answer is not kept).
  const uint64_t behaviours = m_world.BehavioursVersion();
  if (pair.unheardBehaviours == behaviours) return pair.unheard;
  Collider* low = pair.low.Get();
  Collider* high = pair.high.Get();
  if (!low || !high) return false;
  pair.unheard = !MayHear(*low, pair.trigger) && !MayHear(*high, pair.trigger);
  const bool keep = !low->m_queuedDirty && !high->m_queuedDirty;
  pair.unheardBehaviours = keep ? behaviours : ~uint64_t{0};
  return pair.unheard;
}

PhysicsWorld::ContactEvent PhysicsWorld::ExitEvent(const PairState& pair) {
  ContactEvent e;
  e.kind = EventKind::Exit;
  e.trigger = pair.trigger;
  e.key = pair.key;
  e.low = pair.low;
  e.high = pair.high;
  return e;
}

namespace {

/// Which of a pair's two lists is `id`'s.
int SideOf(const detail::TouchingPair& pair, uint64_t id) { return pair.key.low == id ? 0 : 1; }

void Link(detail::TouchingPair& pair, int side, detail::TouchingPair*& head, uint64_t id) {
  pair.prev[side] = nullptr;
  pair.next[side] = head;
  if (head) head->prev[SideOf(*head, id)] = &pair;
  head = &pair;
}

void Unlink(detail::TouchingPair& pair, int side, detail::TouchingPair*& head, uint64_t id) {
  detail::TouchingPair* before = pair.prev[side];
  detail::TouchingPair* after = pair.next[side];
  if (before) {
    before->next[SideOf(*before, id)] = after;
  } else {
    head = after;
  }
  if (after) after->prev[SideOf(*after, id)] = before;
  pair.prev[side] = pair.next[side] = nullptr;
}

}  // namespace

PhysicsWorld::PairState& PhysicsWorld::AddTouching(const PairKey& key, Collider& low, Collider& high, bool trigger) {
  PairState& pair = m_touching.FindOrAdd(key);
  pair.key = key;
  pair.low = Ref<Collider>(low);
  pair.high = Ref<Collider>(high);
  pair.trigger = trigger;
  Link(pair, 0, low.m_firstPair, key.low);
  Link(pair, 1, high.m_firstPair, key.high);
  return pair;
}

void PhysicsWorld::EraseTouching(PairState& pair) {
  // A collider leaves only after its pairs ended, so both sides are still there.
  if (Collider* low = pair.low.Get()) Unlink(pair, 0, low->m_firstPair, pair.key.low);
  if (Collider* high = pair.high.Get()) Unlink(pair, 1, high->m_firstPair, pair.key.high);
  if (m_dispatching) {
    // Notifications of this step may still point at it.
    pair.ended = true;
    m_endedPairs.push_back(pair.key);
    return;
  }
  const PairKey key = pair.key;  // not a reference into the record being erased
  m_touching.Erase(key);
}

void PhysicsWorld::ForgetWhoHears(Collider& collider) {
  const uint64_t id = collider.PhysicsId();
  for (PairState* p = collider.m_firstPair; p; p = p->next[SideOf(*p, id)]) p->unheardBehaviours = ~uint64_t{0};
}

void PhysicsWorld::FreeEndedPairs() {
  for (const PairKey& key : m_endedPairs) m_touching.Erase(key);
  m_endedPairs.clear();
}

void PhysicsWorld::EndPairsOf(Collider& collider) {
  const uint64_t id = collider.PhysicsId();
  std::vector<PairState*> pairs;
  for (PairState* p = collider.m_firstPair; p; p = p->next[SideOf(*p, id)]) pairs.push_back(p);
  // Exits in key order.
  std::sort(pairs.begin(), pairs.end(), [](const PairState* a, const PairState* b) { return a->key < b->key; });
  for (PairState* pair : pairs) {
    if (pair->entered) m_pendingEvents.push_back(ExitEvent(*pair));
    EraseTouching(*pair);
  }
  if (!m_dispatching) FlushPendingEvents();
}

void PhysicsWorld::FlushPendingEvents() {
  // Exits delivered here may end further pairs; they queue behind.
  const bool outer = m_dispatching;
  m_dispatching = true;
  for (size_t i = 0; i < m_pendingEvents.size(); ++i) {
    const ContactEvent e = m_pendingEvents[i];
    Deliver(e);
  }
  m_pendingEvents.clear();
  m_dispatching = outer;
  if (!outer) FreeEndedPairs();
}

void PhysicsWorld::Deliver(const ContactEvent& e) {
  Collider* low = e.Low();
  Collider* high = e.High();
  if (!low || !high) return;
  auto tell = [&](Collider& self, Collider& other, bool lowSide) {
    if (!MayHear(self, e.trigger)) return;
    // The collider's object, then its body's object when that is another one.
    GameObject* objects[2] = {&self.GetGameObject(), nullptr};
    if (Rigidbody* body = self.AttachedRigidbody(); body && &body->GetGameObject() != objects[0]) {
      objects[1] = &body->GetGameObject();
    }
    // The listeners go on a stack kept by the World's physics (a listener that makes another
    // delivery, should one ever, puts its own above these), each cast once.
    const size_t base = m_receivers.size();
    for (GameObject* go : objects) {
      if (!go) continue;
      for (const auto& c : go->Components()) {
        if (!c->IsBehaviour()) continue;
        Receiver receiver;
        if (e.trigger) {
          receiver.trigger = dynamic_cast<TriggerListener*>(c.get());
        } else {
          receiver.collision = dynamic_cast<CollisionListener*>(c.get());
        }
        if (!receiver.trigger && !receiver.collision) continue;
        receiver.component = Ref<Component>(c.get());
        m_receivers.push_back(std::move(receiver));
      }
    }
    const size_t end = m_receivers.size();
    if (end == base) return;
    Collision view;
    if (!e.trigger) {
      view.collider = &other;
      view.rigidbody = other.AttachedRigidbody();
      view.gameObject = &other.HitObject();
      view.relativeVelocity = lowSide ? e.relativeVelocity : -e.relativeVelocity;
      view.contacts.resize(e.contactCount);
      for (uint32_t i = 0; i < e.contactCount; ++i) view.contacts[i] = m_touches[e.firstContact + i].point;
      if (!lowSide) {
        for (ContactPoint& cp : view.contacts) cp.normal = -cp.normal;
      }
    }
    for (size_t i = base; i < end; ++i) {
      // Read before the call: a listener may grow the stack, which moves it.
      const Component* c = m_receivers[i].component.Get();
      TriggerListener* trigger = m_receivers[i].trigger;
      CollisionListener* collision = m_receivers[i].collision;
      if (!c || !c->IsActiveAndEnabled() || !e.Low() || !e.High()) continue;
      if (trigger) {
        switch (e.kind) {
          case EventKind::Enter: trigger->OnTriggerEnter(other); break;
          case EventKind::Stay: trigger->OnTriggerStay(other); break;
          case EventKind::Exit: trigger->OnTriggerExit(other); break;
        }
      } else {
        switch (e.kind) {
          case EventKind::Enter: collision->OnCollisionEnter(view); break;
          case EventKind::Stay: collision->OnCollisionStay(view); break;
          case EventKind::Exit: collision->OnCollisionExit(view); break;
        }
      }
    }
    m_receivers.resize(base);
  };
  tell(*low, *high, true);
  if ((low = e.Low()) && (high = e.High())) tell(*high, *low, false);
}

}  // namespace platform
