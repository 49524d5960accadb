#pragma once
// ObservableList<T>: an indexable list whose edits can be observed. Every element write
// (Set) reports a replace event with the index, the old and the new element, even when they
// are equal: a write is the event. Add, RemoveAt and Clear report their own events. Events
// are delivered synchronously after the edit, so a subscriber sees the list as it now is.

#include <cassert>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rx/Observable.h"
#include "platform/rx/ObserverList.h"

namespace platform {

template <class T>
struct ListReplaceEvent {
  size_t index;
  T oldValue;
  T newValue;
};

template <class T>
struct ListAddEvent {
  size_t index;
  T value;
};

template <class T>
struct ListRemoveEvent {
  size_t index;
  T value;
};

template <class T>
class ObservableList {
 public:
  ObservableList() = default;
  explicit ObservableList(size_t count, const T& fill = T{}) { m_state->items.assign(count, fill); }
  ObservableList(const ObservableList&) = delete;
  ObservableList& operator=(const ObservableList&) = delete;
  /// Takes over the elements and subscribers; `other` is left empty with no subscribers.
  ObservableList(ObservableList&& other) noexcept { std::swap(m_state, other.m_state); }
  ObservableList& operator=(ObservableList&& other) noexcept {
    std::swap(m_state, other.m_state);
    return *this;
  }

  size_t Count() const { return m_state->items.size(); }
  const T& operator[](size_t index) const {
    assert(index < Count() && "ObservableList index out of range");
    return m_state->items[index];
  }
  auto begin() const { return m_state->items.cbegin(); }
  auto end() const { return m_state->items.cend(); }

  /// Write one element and report the replacement.
  void Set(size_t index, T value) {
    assert(index < Count() && "ObservableList::Set index out of range");
    if (index >= Count()) return;
    auto state = m_state;
    T old = std::exchange(state->items[index], std::move(value));
    state->replace->Notify(ListReplaceEvent<T>{index, std::move(old), state->items[index]});
  }
  void Add(T value) {
    auto state = m_state;
    state->items.push_back(std::move(value));
    state->add->Notify(ListAddEvent<T>{state->items.size() - 1, state->items.back()});
  }
  void RemoveAt(size_t index) {
    assert(index < Count() && "ObservableList::RemoveAt index out of range");
    if (index >= Count()) return;
    auto state = m_state;
    T removed = std::move(state->items[index]);
    state->items.erase(state->items.begin() + static_cast<std::ptrdiff_t>(index));
    state->remove->Notify(ListRemoveEvent<T>{index, std::move(removed)});
  }
  /// Remove every element; reports one reset event.
  void Clear() {
    auto state = m_state;
    state->items.clear();
    state->reset->Notify(Unit{});
  }

  Observable<ListReplaceEvent<T>> ObserveReplace() const { return Observe(&State::replace); }
  Observable<ListAddEvent<T>> ObserveAdd() const { return Observe(&State::add); }
  Observable<ListRemoveEvent<T>> ObserveRemove() const { return Observe(&State::remove); }
  Observable<Unit> ObserveReset() const { return Observe(&State::reset); }

 private:
  template <class E>
  using List = std::shared_ptr<ObserverList<E>>;
  struct State {
    std::vector<T> items;
    List<ListReplaceEvent<T>> replace = std::make_shared<ObserverList<ListReplaceEvent<T>>>();
    List<ListAddEvent<T>> add = std::make_shared<ObserverList<ListAddEvent<T>>>();
    List<ListRemoveEvent<T>> remove = std::make_shared<ObserverList<ListRemoveEvent<T>>>();
    List<Unit> reset = std::make_shared<ObserverList<Unit>>();
  };

  template <class E>
  Observable<E> Observe(List<E> State::*member) const {
    return Observable<E>([weak = std::weak_ptr<ObserverList<E>>(m_state.get()->*member)](Observer<E> o) {
      auto observers = weak.lock();
      return observers ? observers->Add(std::move(o)) : Subscription{};
    });
  }

  std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace platform
