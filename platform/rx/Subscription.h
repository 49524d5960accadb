#pragma once
// Subscription: the handle a subscriber keeps. Move-only and RAII: destroying it or calling
// Dispose() ends the subscription, so a subscriber that goes away can never be called again.
// It holds only weak links to its source, so it may outlive the source and the source may
// outlive it. AddTo hands it over to a scene object (disposed when the object is destroyed)
// or to a CompositeSubscription.

#include <cstddef>
#include <functional>
#include <vector>

namespace platform {

class Component;
class CompositeSubscription;
class GameObject;

class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  /// `dispose` runs once, on the first Dispose() or on destruction.
  explicit Subscription(std::function<void()> dispose) : m_dispose(std::move(dispose)) {}
  Subscription(Subscription&& other) noexcept : m_dispose(std::move(other.m_dispose)) {
    other.m_dispose = nullptr;
  }
  /// Disposes what this handle held, then takes over `other`.
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Dispose(); }

  /// End the subscription now. Safe to call again, and from inside the subscriber itself.
  void Dispose();
  /// True when there is nothing left to dispose (never set, disposed, or handed over).
  bool IsEmpty() const { return !m_dispose; }

  /// Hand over to `owner`: disposed when the object is destroyed. This handle becomes empty.
  void AddTo(GameObject& owner);
  /// Hand over to the component's scene object.
  void AddTo(const Component& owner);
  /// Hand over to `bag`. This handle becomes empty.
  void AddTo(CompositeSubscription& bag);

 private:
  std::function<void()> m_dispose;
};

/// A bag of subscriptions disposed together: on Dispose() or on destruction.
class CompositeSubscription {
 public:
  CompositeSubscription() = default;
  CompositeSubscription(CompositeSubscription&&) noexcept = default;
  CompositeSubscription& operator=(CompositeSubscription&& other) noexcept;
  CompositeSubscription(const CompositeSubscription&) = delete;
  CompositeSubscription& operator=(const CompositeSubscription&) = delete;
  ~CompositeSubscription() { Dispose(); }

  void Add(Subscription subscription);
  /// Dispose everything held, newest first. The bag stays usable for new subscriptions.
  void Dispose();
  size_t Count() const { return m_items.size(); }

 private:
  std::vector<Subscription> m_items;
};

}  // namespace platform
