// The contact half of PhysicsWorld: friction refresh before a step, and the enter/stay/exit
// notifications after it.

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsProxy.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerListener.h"

namespace platform {

using detail::PhysicsProxy;
using detail::ProxyKind;
using detail::ToVec;

namespace {

/// Below this tangential speed (units/s) a contact counts as resting: static friction.
constexpr float kSlidingSpeed = 0.02f;

Vec3 PointVelocity(const btCollisionObject* object, const btVector3& point) {
  const btRigidBody* rb = btRigidBody::upcast(object);
  if (!rb) return Vec3(0.0f);
  return ToVec(rb->getVelocityInLocalPoint(point - rb->getCenterOfMassPosition()));
}

bool IsDynamicBodyProxy(const PhysicsProxy& p) { return p.kind == ProxyKind::Body && !p.body->IsKinematic(); }

}  // namespace

void PhysicsWorld::RefreshFriction() {
  const int count = m_dispatcher->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = m_dispatcher->getManifoldByIndexInternal(i);
    const PhysicsProxy* p0 = detail::ProxyOf(m->getBody0());
    const PhysicsProxy* p1 = detail::ProxyOf(m->getBody1());
    if (!p0 || !p1) continue;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      btManifoldPoint& pt = m->getContactPoint(j);
      const Collider* c0 = p0->ColliderAt(pt.m_index0);
      const Collider* c1 = p1->ColliderAt(pt.m_index1);
      if (!c0 || !c1) continue;
      const Vec3 relative = PointVelocity(m->getBody0(), pt.getPositionWorldOnA()) -
                            PointVelocity(m->getBody1(), pt.getPositionWorldOnB());
      const Vec3 n = ToVec(pt.m_normalWorldOnB);
      const Vec3 tangential = relative - n * glm::dot(relative, n);
      const bool sliding = math::SqrLength(tangential) > kSlidingSpeed * kSlidingSpeed;
      pt.m_combinedFriction = detail::CombinedFrictionFor(*c0, *c1, sliding);
      pt.m_combinedRestitution = detail::CombinedBounceFor(*c0, *c1);
    }
  }
}

void PhysicsWorld::ProcessContacts() {
  struct Touch {
    PairKey key;
    Collider* low = nullptr;
    Collider* high = nullptr;
    bool trigger = false;
    Vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;
  };
  // Speeds going into the step: what the pair hit each other with.
  auto stepVelocity = [](const PhysicsProxy* p) {
    if (!p->body) return Vec3(0.0f);
    return p->kind == ProxyKind::Body ? p->stepVelocity : p->body->m_proxy->stepVelocity;
  };
  std::vector<Touch> touches;
  const int count = m_dispatcher->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = m_dispatcher->getManifoldByIndexInternal(i);
    const PhysicsProxy* p0 = detail::ProxyOf(m->getBody0());
    const PhysicsProxy* p1 = detail::ProxyOf(m->getBody1());
    if (!p0 || !p1 || !p0->inBullet || !p1->inBullet) continue;
    const bool triggerPair = p0->kind == ProxyKind::Trigger || p1->kind == ProxyKind::Trigger;
    if (triggerPair ? !(p0->body || p1->body) : !(IsDynamicBodyProxy(*p0) || IsDynamicBodyProxy(*p1))) continue;
    const float tolerance = triggerPair ? kTouchTolerance : kCollisionContactTolerance;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > tolerance) continue;
      Collider* c0 = p0->ColliderAt(pt.m_index0);
      Collider* c1 = p1->ColliderAt(pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool swap = c1->PhysicsId() < c0->PhysicsId();
      Touch t;
      t.low = swap ? c1 : c0;
      t.high = swap ? c0 : c1;
      t.key = {t.low->PhysicsId(), t.high->PhysicsId()};
      t.trigger = triggerPair;
      t.relativeVelocity = (stepVelocity(p0) - stepVelocity(p1)) * (swap ? -1.0f : 1.0f);
      // Bullet's normal points from body 1 towards body 0; the low side's view wants it from
      // high to low.
      const Vec3 n = ToVec(pt.m_normalWorldOnB);
      t.contacts.push_back({(ToVec(pt.getPositionWorldOnA()) + ToVec(pt.getPositionWorldOnB())) * 0.5f,
                            swap ? -n : n, pt.getDistance()});
      touches.push_back(std::move(t));
    }
  }
  // One record per pair (a pair of compound children shows up once per contact point).
  std::stable_sort(touches.begin(), touches.end(), [](const Touch& a, const Touch& b) { return a.key < b.key; });
  size_t unique = 0;
  for (size_t i = 0; i < touches.size(); ++i) {
    if (unique > 0 && touches[unique - 1].key == touches[i].key) {
      for (const ContactPoint& cp : touches[i].contacts) touches[unique - 1].contacts.push_back(cp);
    } else if (unique++ != i) {
      touches[unique - 1] = std::move(touches[i]);
    }
  }
  touches.resize(unique);
  std::vector<Touch>& pairs = touches;

  std::vector<ContactEvent> events;
  // Exits first: pairs no longer touching, or whose kind changed (a collider became a trigger).
  for (auto it = m_touching.begin(); it != m_touching.end();) {
    auto found = std::lower_bound(pairs.begin(), pairs.end(), it->first,
                                  [](const Touch& t, const PairKey& k) { return t.key < k; });
    const bool still = found != pairs.end() && found->key == it->first && found->trigger == it->second.trigger;
    if (still) {
      ++it;
      continue;
    }
    if (it->second.entered) {
      ContactEvent e;
      e.kind = EventKind::Exit;
      e.trigger = it->second.trigger;
      e.key = it->first;
      e.low = it->second.low;
      e.high = it->second.high;
      events.push_back(std::move(e));
    }
    it = m_touching.erase(it);
  }
  for (Touch& t : pairs) {
    ContactEvent e;
    auto it = m_touching.find(t.key);
    e.kind = it == m_touching.end() ? EventKind::Enter : EventKind::Stay;
    if (it == m_touching.end()) m_touching.emplace(t.key, PairState{t.low, t.high, t.trigger, false});
    e.trigger = t.trigger;
    e.key = t.key;
    e.low = t.low;
    e.high = t.high;
    e.relativeVelocity = t.relativeVelocity;
    e.contacts = std::move(t.contacts);
    events.push_back(std::move(e));
  }

  m_dispatching = true;
  for (const ContactEvent& e : events) {
    if (e.kind != EventKind::Exit) {
      // Skip pairs that a notification before this one ended.
      auto it = m_touching.find(e.key);
      if (it == m_touching.end()) continue;
      it->second.entered = true;
    }
    Deliver(e);
    FlushPendingEvents();
  }
  m_dispatching = false;
}

void PhysicsWorld::EndPairsOf(Collider& collider) {
  const uint64_t id = collider.PhysicsId();
  for (auto it = m_touching.begin(); it != m_touching.end();) {
    if (it->first.low != id && it->first.high != id) {
      ++it;
      continue;
    }
    if (it->second.entered) {
      ContactEvent e;
      e.kind = EventKind::Exit;
      e.trigger = it->second.trigger;
      e.key = it->first;
      e.low = it->second.low;
      e.high = it->second.high;
      m_pendingEvents.push_back(std::move(e));
    }
    it = m_touching.erase(it);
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
}

void PhysicsWorld::Deliver(const ContactEvent& e) {
  Collider* low = e.low.Get();
  Collider* high = e.high.Get();
  if (!low || !high) return;
  auto tell = [&](Collider& self, Collider& other, bool lowSide) {
    // The collider's object, then its body's object when that is another one.
    GameObject* objects[2] = {&self.GetGameObject(), nullptr};
    if (Rigidbody* body = self.AttachedRigidbody(); body && &body->GetGameObject() != objects[0]) {
      objects[1] = &body->GetGameObject();
    }
    std::vector<Ref<Component>> receivers;
    for (GameObject* go : objects) {
      if (!go) continue;
      for (const auto& c : go->Components()) {
        if (!c->IsBehaviour()) continue;
        if (e.trigger ? dynamic_cast<TriggerListener*>(c.get()) != nullptr
                      : dynamic_cast<CollisionListener*>(c.get()) != nullptr) {
          receivers.emplace_back(c.get());
        }
      }
    }
    if (receivers.empty()) return;
    Collision view;
    if (!e.trigger) {
      view.collider = &other;
      view.rigidbody = other.AttachedRigidbody();
      view.gameObject = &other.HitObject();
      view.relativeVelocity = lowSide ? e.relativeVelocity : -e.relativeVelocity;
      view.contacts = e.contacts;
      if (!lowSide) {
        for (ContactPoint& cp : view.contacts) cp.normal = -cp.normal;
      }
    }
    for (const Ref<Component>& ref : receivers) {
      Component* c = ref.Get();
      if (!c || !c->IsActiveAndEnabled() || !e.low.Get() || !e.high.Get()) continue;
      if (e.trigger) {
        auto* listener = dynamic_cast<TriggerListener*>(c);
        if (!listener) continue;
        switch (e.kind) {
          case EventKind::Enter: listener->OnTriggerEnter(other); break;
          case EventKind::Stay: listener->OnTriggerStay(other); break;
          case EventKind::Exit: listener->OnTriggerExit(other); break;
        }
      } else {
        auto* listener = dynamic_cast<CollisionListener*>(c);
        if (!listener) continue;
        switch (e.kind) {
          case EventKind::Enter: listener->OnCollisionEnter(view); break;
          case EventKind::Stay: listener->OnCollisionStay(view); break;
          case EventKind::Exit: listener->OnCollisionExit(view); break;
        }
      }
    }
  };
  tell(*low, *high, true);
  if ((low = e.low.Get()) && (high = e.high.Get())) tell(*high, *low, false);
}

}  // namespace platform
