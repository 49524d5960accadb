#include "platform/rx/Subscription.h"

#include <memory>
#include <utility>

#include "platform/core/GameObject.h"

namespace platform {

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    Dispose();
    m_dispose = std::move(other.m_dispose);
    other.m_dispose = nullptr;
  }
  return *this;
}

void Subscription::Dispose() {
  // Take the function out first: disposing may re-enter (a subscriber disposing itself).
  std::function<void()> dispose = std::move(m_dispose);
  m_dispose = nullptr;
  if (dispose) dispose();
}

void Subscription::AddTo(GameObject& owner) {
  if (IsEmpty()) return;
  // Destroy listeners must be copyable; the shared holder keeps this move-only handle.
  auto held = std::make_shared<Subscription>(std::move(*this));
  owner.AddDestroyListener([held] { held->Dispose(); });
}

void Subscription::AddTo(const Component& owner) { AddTo(owner.GetGameObject()); }

void Subscription::AddTo(CompositeSubscription& bag) {
  if (IsEmpty()) return;
  bag.Add(std::move(*this));
}

CompositeSubscription& CompositeSubscription::operator=(CompositeSubscription&& other) noexcept {
  if (this != &other) {
    Dispose();
    m_items = std::move(other.m_items);
    other.m_items.clear();
  }
  return *this;
}

void CompositeSubscription::Add(Subscription subscription) {
  if (!subscription.IsEmpty()) m_items.push_back(std::move(subscription));
}

void CompositeSubscription::Dispose() {
  // Move the list out: a disposal may add to or dispose this bag again.
  std::vector<Subscription> items = std::move(m_items);
  m_items.clear();
  for (auto it = items.rbegin(); it != items.rend(); ++it) it->Dispose();
}

}  // namespace platform
