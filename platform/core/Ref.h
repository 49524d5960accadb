#pragma once
// Ref<T>: how one scene object or component holds another across frames. A Ref tests absent
// once its target has been destroyed (at the end of the frame the destruction was asked in),
// so a stale reference can never reach freed memory.

#include <cstddef>
#include <memory>
#include <type_traits>

namespace platform {

/// Shared liveness record of one object. The object clears `alive` as it is destroyed;
/// references keep the record, never the object.
struct ObjectLife {
  bool alive = true;
};

/// Common base of scene objects and components: identity and liveness.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { m_life->alive = false; }

  /// False once the object has been destroyed (its memory may be gone right after).
  bool IsAlive() const { return m_life->alive; }
  const std::shared_ptr<ObjectLife>& Life() const { return m_life; }

 private:
  std::shared_ptr<ObjectLife> m_life = std::make_shared<ObjectLife>();
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: implicit from nullptr
  Ref(T* target) { Reset(target); }  // NOLINT: implicit from a live pointer
  Ref(T& target) { Reset(&target); }  // NOLINT

  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : m_ptr(other.m_ptr), m_life(other.m_life) {}  // NOLINT

  void Reset(T* target = nullptr) {
    m_ptr = target;
    if (target) {
      m_life = static_cast<const Object*>(target)->Life();
    } else {
      m_life.reset();
    }
  }

  /// The target, or nullptr when unset or destroyed.
  T* Get() const { return (m_life && m_life->alive) ? m_ptr : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }

  /// True when set, whether or not the target still lives.
  bool IsSet() const { return m_ptr != nullptr; }

  template <class U>
  bool operator==(const Ref<U>& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  /// Cast to a derived type; empty when the target is not a U.
  template <class U>
  Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

 private:
  template <class U>
  friend class Ref;
  T* m_ptr = nullptr;
  std::shared_ptr<const ObjectLife> m_life;
};

}  // namespace platform
