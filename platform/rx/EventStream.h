#pragma once
// EventStream<T>: a source of events. Emit delivers the value to the current subscribers,
// synchronously and in subscription order (ObserverList's re-entrancy rules apply). There is
// no current value: a new subscriber hears only later events. The owner keeps the stream and
// hands out AsObservable(), which can subscribe but not emit.

#include <concepts>
#include <memory>
#include <utility>

#include "platform/rx/Observable.h"
#include "platform/rx/ObserverList.h"

namespace platform {

template <class T = Unit>
class EventStream {
 public:
  EventStream() = default;
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;
  /// Takes over the subscribers; `other` is left with none.
  EventStream(EventStream&& other) noexcept { std::swap(m_observers, other.m_observers); }
  EventStream& operator=(EventStream&& other) noexcept {
    std::swap(m_observers, other.m_observers);
    return *this;
  }

  void Emit(T value) { m_observers->Notify(value); }
  void Emit() requires std::same_as<T, Unit> { Emit(Unit{}); }

  [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> onNext,
                                       std::function<void()> onCompleted = {}) const {
    return m_observers->Add(Observer<T>{std::move(onNext), std::move(onCompleted)});
  }
  Observable<T> AsObservable() const {
    return Observable<T>([weak = std::weak_ptr<ObserverList<T>>(m_observers)](Observer<T> observer) {
      auto observers = weak.lock();
      return observers ? observers->Add(std::move(observer)) : Subscription{};
    });
  }
  size_t SubscriberCount() const { return m_observers->Count(); }

 private:
  std::shared_ptr<ObserverList<T>> m_observers = std::make_shared<ObserverList<T>>();
};

}  // namespace platform
