/*
 * Builds a scene object around its Transform and keeps its active-in-hierarchy flag current as
 * switches and parents change. SetActive and OnParentChanged both end in RefreshActiveInHierarchy,
 * which works out the flag from the object's own switch and its parent's flag, has the World run
 * the hooks, then goes down to the children. Tag changes and new components are reported to the
 * World only after the object's own state is updated.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/World.h"

namespace platform {

GameObject::GameObject(World& world, std::string name)
    : m_world(&world), m_id(world.NextObjectId()), m_name(std::move(name)) {
  auto transform = std::unique_ptr<Transform>(new Transform());
  m_transform = transform.get();
  m_transform->m_gameObject = this;
  m_components.push_back(std::move(transform));
  m_componentsVersion = world.NextComponentsVersion();
}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
  if (tag == m_tag) return;
  std::string old = std::move(m_tag);
  m_tag = std::move(tag);
  m_world->OnTagChanged(*this, old);
}

void GameObject::SetLayer(int layer) { m_layer = std::clamp(layer, 0, 31); }

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->m_gameObject = this;
  Component& ref = *component;
  m_components.push_back(std::move(component));
  m_componentsVersion = m_world->NextComponentsVersion();
  m_world->OnComponentAttached(ref);
}

void GameObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  RefreshActiveInHierarchy();
}

void GameObject::OnParentChanged() {
  Transform* parent = m_transform->Parent();
  if (parent) {
    // An object moved under another takes that object's scene.
    const int scene = parent->GetGameObject().m_scene;
    // The whole subtree takes the scene, walked with an explicit stack. An object left without a
    // parent skips this and keeps the scene it had.
    std::vector<Transform*> stack{m_transform};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      t->GetGameObject().m_scene = scene;
      for (Transform* c : t->Children()) stack.push_back(c);
    }
  }
  RefreshActiveInHierarchy();
}

// Recompute active-in-hierarchy for this subtree and run the hooks that the change owes:
// enabling walks parents before children, disabling likewise.
void GameObject::RefreshActiveInHierarchy() {
  Transform* parent = m_transform->Parent();
  const bool now = m_activeSelf && (!parent || parent->GetGameObject().m_activeInHierarchy);
  // An unchanged flag ends the walk, since children take nothing else from above: when a parent
  // turns on, a child whose own switch is off stays false and its subtree is left alone.
  if (now == m_activeInHierarchy) {
    return;
  }
  m_activeInHierarchy = now;
  if (m_hooksDeferred) {
    // Still being built: only the flag changes; ActivateTree runs the hooks.
    if (now) {
      m_world->OnObjectActivated(*this);
    } else {
      m_world->OnObjectDeactivated(*this);
    }
  } else if (now) {
    // Indexed, with the size read each round, because a hook may add components and so reallocate
    // the vector.
    for (size_t i = 0; i < m_components.size(); ++i) {
      Component& c = *m_components[i];
      if (c.m_destroyRequested && !c.m_awoken) continue;
      if (!c.m_awoken) {
        m_world->WakeComponent(c);
      } else if (c.m_enabled) {
        m_world->NotifyEnable(c);
      }
      if (!m_activeInHierarchy) return;  // a hook switched us off again
    }
    m_world->OnObjectActivated(*this);
    if (!m_activeInHierarchy) return;
  } else {
    for (size_t i = 0; i < m_components.size(); ++i) {
      Component& c = *m_components[i];
      if (c.m_awoken && c.m_enableNotified) m_world->NotifyDisable(c);
    }
    m_world->OnObjectDeactivated(*this);
  }
  // Children copy because hooks may re-parent.
  std::vector<Transform*> children = m_transform->Children();
  for (Transform* child : children) {
    // A child that a hook moved elsewhere no longer takes its flag from this object.
    if (child->Parent() == m_transform) child->GetGameObject().RefreshActiveInHierarchy();
  }
}

uint64_t GameObject::AddDestroyListener(std::function<void()> callback) {
  const uint64_t key = m_nextListenerKey++;
  m_destroyListeners.emplace_back(key, std::move(callback));
  return key;
}

void GameObject::RemoveDestroyListener(uint64_t key) {
  for (auto& entry : m_destroyListeners) {
    // The entry stays with an empty callback, and calling an empty std::function throws, so
    // whoever runs the list has to test each one first.
    if (entry.first == key) entry.second = nullptr;
  }
}

}  // namespace platform
