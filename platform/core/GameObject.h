#pragma once
// GameObject: a scene object. It has a name, a tag, a physics layer (0..31), an active switch,
// a Transform and any number of components. The World owns every GameObject; code that needs
// one across frames holds a Ref<GameObject>.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {

class World;

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  World& GetWorld() const { return *m_world; }
  uint64_t Id() const { return m_id; }

  const std::string& Name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  const std::string& Tag() const { return m_tag; }
  /// Its place among the objects with its tag: two objects of one tag compare in the order
  /// World::FindGameObjectsWithTag lists them (the numbers change as others leave).
  size_t TagOrder() const { return m_tagSlot; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return m_tag == tag; }
  /// Physics layer, 0..31. Values outside are clamped.
  int Layer() const { return m_layer; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return m_activeSelf; }
  bool ActiveInHierarchy() const { return m_activeInHierarchy; }
  /// Switch the object on or off. Turning it off runs the disable hooks of it and its
  /// children and stops their routines; turning it on runs creation (the first time) and
  /// enable hooks, parents before children.
  void SetActive(bool active);

  /// Scene the object belongs to (0: the objects that survive scene loads).
  int SceneHandle() const { return m_scene; }
  bool IsDestroyRequested() const { return m_destroyRequested; }

  Transform& GetTransform() const { return *m_transform; }

  /// Add a component. On an active object (outside a construction batch) its creation and
  /// enable hooks run before this returns.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : m_components) {
      if (c->IsAlive() && !c->IsDestroyRequested())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components) {
      if (!c->IsDestroyRequested())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  /// First T on this object or its descendants (depth first, sibling order).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || m_activeInHierarchy)
      if (T* t = GetComponent<T>()) return t;
    for (Transform* child : m_transform->Children()) {
      if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (includeInactive || m_activeInHierarchy) {
      for (T* t : GetComponents<T>()) out.push_back(t);
    }
    for (Transform* child : m_transform->Children()) {
      child->GetGameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  /// First T on this object or up its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = m_transform; t; t = t->Parent()) {
      if (T* c = t->GetGameObject().GetComponent<T>()) return c;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }
  /// Changes whenever a component is added or removed, and is never the same on two objects
  /// of one World: lets others cache what they found among the components.
  uint64_t ComponentsVersion() const { return m_componentsVersion; }

  /// Run `callback` when this object is destroyed (after its destroy hooks). Returns a key
  /// for RemoveDestroyListener.
  uint64_t AddDestroyListener(std::function<void()> callback);
  void RemoveDestroyListener(uint64_t key);

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  void Attach(std::unique_ptr<Component> component);
  void OnParentChanged();
  void RefreshActiveInHierarchy();

  World* m_world;
  uint64_t m_id;
  size_t m_slot = 0;  // index in the World's object table
  uint64_t m_componentsVersion = 0;
  size_t m_tagSlot = static_cast<size_t>(-1);  // index in the World's list of its tag
  std::string m_name;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  int m_scene = 0;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = true;
  bool m_destroyRequested = false;
  bool m_hooksDeferred = false;  // built by content; hooks wait for World::ActivateTree
  Transform* m_transform = nullptr;
  std::vector<std::unique_ptr<Component>> m_components;
  std::vector<std::pair<uint64_t, std::function<void()>>> m_destroyListeners;
  uint64_t m_nextListenerKey = 1;
};

}  // namespace platform
