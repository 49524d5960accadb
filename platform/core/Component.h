#pragma once
// Component: a piece of a scene object. Behaviour (Behaviour.h) adds the per-frame hooks.
// Engine components (Transform, colliders, renderers) derive from Component directly.

#include <string_view>

#include "platform/core/Ref.h"

namespace platform {

class GameObject;
class Transform;
class World;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& GetGameObject() const { return *m_gameObject; }
  Transform& GetTransform() const;
  World& GetWorld() const;

  /// The enabled switch of this component (objects that have no switch are always enabled).
  bool Enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  /// True once the creation hook has run.
  bool HasAwoken() const { return m_awoken; }
  bool IsBehaviour() const { return m_isBehaviour; }
  /// True once destruction was requested (it takes effect at the end of the frame).
  bool IsDestroyRequested() const { return m_destroyRequested; }

 protected:
  Component() = default;

  /// Creation hook: once, when the object is first active after the component was added.
  virtual void Awake() {}
  /// Each time the component becomes enabled and active in the hierarchy.
  virtual void OnEnable() {}
  /// Each time it stops being enabled and active in the hierarchy.
  virtual void OnDisable() {}
  /// Once, when destroyed (only if the creation hook ran).
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class World;
  friend class Behaviour;
  GameObject* m_gameObject = nullptr;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_enableNotified = false;  // OnEnable delivered and OnDisable still owed
  bool m_isBehaviour = false;
  bool m_destroyRequested = false;
};

}  // namespace platform
