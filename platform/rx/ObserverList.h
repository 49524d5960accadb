#pragma once
// ObserverList<T>: the subscriber list behind every source (observable values, event
// streams, lists, per-frame ticks). It pins down the re-entrancy rules:
//
// - A notification calls the subscribers in subscription order, synchronously.
// - A subscriber may notify again (a nested change): the nested notification reaches every
//   subscriber before the outer one goes on to the subscribers it has not reached yet, with
//   the outer value.
// - A subscriber added during a notification is not called by that notification (nor by any
//   outer one still in progress); later notifications reach it.
// - A subscriber disposed during a notification is not called again, not even later in the
//   same walk. Its entry is removed once no walk is in progress.
// - The list keeps itself alive during a walk, so a subscriber may drop the source.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rx/Observable.h"

namespace platform {

template <class T>
class ObserverList : public std::enable_shared_from_this<ObserverList<T>> {
 public:
  [[nodiscard]] Subscription Add(Observer<T> observer) {
    return Attach(std::make_shared<Entry>(std::move(observer)));
  }

  /// Add, then deliver `current` to the new subscriber alone (an observable value's
  /// subscribe-delivers-current). Added first, so a change made inside that delivery
  /// reaches it too.
  [[nodiscard]] Subscription AddAndDeliver(Observer<T> observer, const T& current) {
    auto entry = std::make_shared<Entry>(std::move(observer));
    Subscription subscription = Attach(entry);
    auto self = this->shared_from_this();
    ++m_walkDepth;
    entry->observer.onNext(current);
    EndWalk();
    return subscription;
  }

  void Notify(const T& value) {
    auto self = this->shared_from_this();
    ++m_walkDepth;
    // Entries are never erased during a walk, so indices stay valid; entries appended by
    // the subscribers lie past `count`. The vector may grow, the entries do not move.
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
      Entry* entry = m_entries[i].get();
      if (entry->alive) entry->observer.onNext(value);
    }
    EndWalk();
  }

  /// Subscribers that have not been disposed.
  size_t Count() const {
    size_t n = 0;
    for (const auto& entry : m_entries) n += entry->alive ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    explicit Entry(Observer<T> o) : observer(std::move(o)) {
      if (!observer.onNext) observer.onNext = [](const T&) {};
    }
    Observer<T> observer;
    bool alive = true;
  };

  Subscription Attach(std::shared_ptr<Entry> entry) {
    m_entries.push_back(entry);
    return Subscription([list = this->weak_from_this(), weakEntry = std::weak_ptr<Entry>(entry)] {
      auto entry = weakEntry.lock();
      if (!entry) return;
      entry->alive = false;
      if (auto self = list.lock()) self->Forget();
    });
  }

  void Forget() {
    m_hasDead = true;
    if (m_walkDepth == 0) Compact();
  }

  void EndWalk() {
    if (--m_walkDepth == 0 && m_hasDead) Compact();
  }

  void Compact() {
    m_hasDead = false;
    // Move the dead entries out before they are freed: freeing a subscriber's captures may
    // run arbitrary destructors, which must not find the list half-edited.
    std::vector<std::shared_ptr<Entry>> dead;
    size_t kept = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
      if (m_entries[i]->alive) {
        if (kept != i) m_entries[kept] = std::move(m_entries[i]);
        ++kept;
      } else {
        dead.push_back(std::move(m_entries[i]));
      }
    }
    m_entries.resize(kept);
  }

  std::vector<std::shared_ptr<Entry>> m_entries;
  int m_walkDepth = 0;
  bool m_hasDead = false;
};

}  // namespace platform
