#pragma once
// ObservableValue<T>: a value that tells its subscribers when it changes.
//
// - SetValue notifies only when the new value differs (operator==); setting the same value
//   again notifies nobody.
// - Subscribe delivers the current value at once, inside the Subscribe call, then every
//   change. A subscriber added while a notification is in progress receives the current
//   value on subscribing but is not called for that in-flight notification.
// - Notifications follow ObserverList's re-entrancy rules: a change made by a subscriber
//   reaches every subscriber before the outer notification goes on, and the outer
//   notification then delivers its own (older) value to the subscribers it had not reached.
//
// Owners keep the ObservableValue and hand out a ReadOnlyObservableValue (AsReadOnly), which
// can read and subscribe but not write. A view shares the value's state, so it stays valid
// after the ObservableValue is gone (it then never changes again).

#include <concepts>
#include <memory>
#include <utility>

#include "platform/rx/Observable.h"
#include "platform/rx/ObserverList.h"

namespace platform {

template <class T>
class ReadOnlyObservableValue {
 public:
  ReadOnlyObservableValue() requires std::default_initializable<T> : ReadOnlyObservableValue(T{}) {}
  explicit ReadOnlyObservableValue(T initial)
      : m_state(std::make_shared<State>(std::move(initial))) {}

  const T& Value() const { return m_state->value; }

  /// Subscribe; `onNext` receives the current value before this returns.
  [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> onNext,
                                       std::function<void()> onCompleted = {}) const {
    return SubscribeTo(*m_state, Observer<T>{std::move(onNext), std::move(onCompleted)});
  }
  /// The value as a stream (current value first), for chaining operators.
  Observable<T> AsObservable() const {
    return Observable<T>([weak = std::weak_ptr<State>(m_state)](Observer<T> observer) {
      auto state = weak.lock();
      return state ? SubscribeTo(*state, std::move(observer)) : Subscription{};
    });
  }
  size_t SubscriberCount() const { return m_state->observers->Count(); }

 protected:
  struct State {
    explicit State(T v) : value(std::move(v)) {}
    T value;
    std::shared_ptr<ObserverList<T>> observers = std::make_shared<ObserverList<T>>();
  };

  static Subscription SubscribeTo(State& state, Observer<T> observer) {
    // Deliver a copy: a change made inside the delivery must not alter what is delivered.
    const T current = state.value;
    return state.observers->AddAndDeliver(std::move(observer), current);
  }

  std::shared_ptr<State> m_state;
};

template <class T>
class ObservableValue : public ReadOnlyObservableValue<T> {
  using Base = ReadOnlyObservableValue<T>;

 public:
  ObservableValue() requires std::default_initializable<T> = default;
  explicit ObservableValue(T initial) : Base(std::move(initial)) {}

  ObservableValue(const ObservableValue&) = delete;
  ObservableValue& operator=(const ObservableValue&) = delete;
  /// Takes over the state and subscribers; `other` keeps a copy of its value and has none.
  ObservableValue(ObservableValue&& other) : Base(other.Value()) { std::swap(this->m_state, other.m_state); }
  ObservableValue& operator=(ObservableValue&& other) {
    if (this != &other) {
      this->m_state = std::move(other.m_state);
      other.m_state = std::make_shared<typename Base::State>(this->m_state->value);
    }
    return *this;
  }

  /// Store `value`; when it differs from the current one, notify every subscriber.
  void SetValue(T value) {
    auto& state = *this->m_state;
    if (state.value == value) return;
    state.value = std::move(value);
    const T delivered = state.value;
    state.observers->Notify(delivered);  // the list keeps itself alive while it notifies
  }
  ObservableValue& operator=(const T& value) {
    SetValue(value);
    return *this;
  }

  /// A view that reads and subscribes but cannot write.
  ReadOnlyObservableValue<T> AsReadOnly() const { return *this; }
};

}  // namespace platform
