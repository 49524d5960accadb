#pragma once
// EventStream<T>: a source of events, and the one signal type of the engine and the game
// (button clicks, field edits, a character's "raised on enter" lists). Emit delivers the value
// to the current subscribers, synchronously and in subscription order (ObserverList's
// re-entrancy rules apply). There is no current value: a new subscriber hears only later
// events. Subscriptions are RAII handles; tie them to the listener's object with AddTo.
//
// EventStream<T, Owner> can be emitted only by Owner: the owner may expose the stream itself
// as a public field, and everyone else can subscribe but not raise it. The owner can also
// hand out AsObservable(), a view that can subscribe (and chain operators) but not emit.

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/rx/Observable.h"
#include "platform/rx/ObserverList.h"

namespace platform {

template <class T = Unit, class Owner = void>
class EventStream {
  friend Owner;  // ignored for the open stream (Owner = void)
  static constexpr bool kOpen = std::is_void_v<Owner>;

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

  void Emit(T value) requires kOpen { m_observers->Notify(value); }
  void Emit() requires(kOpen && std::same_as<T, Unit>) { m_observers->Notify(Unit{}); }

  [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> onNext,
                                       std::function<void()> onCompleted = {}) const {
    return m_observers->Add(Observer<T>{std::move(onNext), std::move(onCompleted)});
  }
  /// For streams that only say "now": a listener that takes no value.
  [[nodiscard]] Subscription Subscribe(std::function<void()> onNext) const requires std::same_as<T, Unit> {
    return Subscribe([onNext = std::move(onNext)](const Unit&) { onNext(); });
  }
  Observable<T> AsObservable() const {
    return Observable<T>([weak = std::weak_ptr<ObserverList<T>>(m_observers)](Observer<T> observer) {
      auto observers = weak.lock();
      return observers ? observers->Add(std::move(observer)) : Subscription{};
    });
  }
  size_t SubscriberCount() const { return m_observers->Count(); }

 private:
  // The owner's own Emit, for streams that name an owner.
  void Emit(T value) requires(!kOpen) { m_observers->Notify(value); }
  void Emit() requires(!kOpen && std::same_as<T, Unit>) { m_observers->Notify(Unit{}); }

  std::shared_ptr<ObserverList<T>> m_observers = std::make_shared<ObserverList<T>>();
};

}  // namespace platform
