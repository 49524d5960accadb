#pragma once
// Observable<T>: a stream of values one can subscribe to and chain operators on:
//
//   clicks.AsObservable().Where(IsInside).ThrottleFirst(world, 0.5).Subscribe(OnTap).AddTo(go);
//
// Everything is synchronous and on the main thread: a value reaches the subscriber inside the
// call that produced it. An Observable is only a recipe for subscribing; each Subscribe builds
// its own chain (each gets its own throttle window, its own last value for
// DistinctUntilChanged). An Observable does not keep its source alive: subscribing after the
// source is gone gives an empty subscription.
//
// Completion: a stream may end (a timer after firing, TakeWhile when its test fails); the
// on-completed callback then runs once and nothing more is delivered.

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/rx/Subscription.h"

namespace platform {

class World;

/// The value of streams that only say "now" (timers, per-frame ticks, button presses).
struct Unit {
  friend bool operator==(Unit, Unit) { return true; }
};

template <class T>
struct Observer {
  std::function<void(const T&)> onNext;
  std::function<void()> onCompleted;  ///< may be empty
};

/// Which clock a time-based stream reads.
enum class TimeKind {
  Scaled,    ///< game time, affected by the time scale (the default everywhere)
  Unscaled,  ///< real time
};

/// Durations are compared with this slack so that a window of 0.5 s at 60 frames a second
/// opens after 30 frames, whatever the rounding of the accumulated frame times.
inline constexpr double kTimeEpsilon = 1e-6;

namespace detail {
/// Seconds since the World started on the given clock (defined with the frame streams).
double StreamTime(const World& world, TimeKind kind);
}  // namespace detail

template <class T>
class Observable {
 public:
  using SubscribeFunction = std::function<Subscription(Observer<T>)>;

  /// A stream that never delivers anything.
  Observable() = default;
  explicit Observable(SubscribeFunction subscribe) : m_subscribe(std::move(subscribe)) {}

  [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> onNext,
                                       std::function<void()> onCompleted = {}) const {
    return Subscribe(Observer<T>{std::move(onNext), std::move(onCompleted)});
  }
  [[nodiscard]] Subscription Subscribe(Observer<T> observer) const {
    if (!m_subscribe) return {};
    if (!observer.onNext) observer.onNext = [](const T&) {};
    return m_subscribe(std::move(observer));
  }

  /// Only the values for which `predicate` holds.
  Observable<T> Where(std::function<bool(const T&)> predicate) const;
  /// Each value mapped through `selector`.
  template <class F>
  auto Select(F selector) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>>;
  /// Only values that differ from the last one passed (the first always passes).
  Observable<T> DistinctUntilChanged() const;
  /// Values while `predicate` holds. The first value that fails it is not delivered: the
  /// stream completes instead and lets go of its source.
  Observable<T> TakeWhile(std::function<bool(const T&)> predicate) const;
  /// The first value passes; later values are dropped until `seconds` have passed since the
  /// one that passed. `world` must outlive the subscriptions.
  Observable<T> ThrottleFirst(World& world, double seconds, TimeKind kind = TimeKind::Scaled) const;

 private:
  SubscribeFunction m_subscribe;
};

// ---------------------------------------------------------------------------------------------

template <class T>
Observable<T> Observable<T>::Where(std::function<bool(const T&)> predicate) const {
  return Observable<T>([source = *this, predicate](Observer<T> down) {
    return source.Subscribe(Observer<T>{
        [predicate, next = std::move(down.onNext)](const T& value) {
          if (predicate(value)) next(value);
        },
        std::move(down.onCompleted)});
  });
}

template <class T>
template <class F>
auto Observable<T>::Select(F selector) const
    -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> {
  using R = std::decay_t<std::invoke_result_t<F&, const T&>>;
  return Observable<R>([source = *this, selector](Observer<R> down) {
    return source.Subscribe(Observer<T>{
        [selector, next = std::move(down.onNext)](const T& value) mutable {
          next(selector(value));
        },
        std::move(down.onCompleted)});
  });
}

template <class T>
Observable<T> Observable<T>::DistinctUntilChanged() const {
  return Observable<T>([source = *this](Observer<T> down) {
    auto last = std::make_shared<std::optional<T>>();
    return source.Subscribe(Observer<T>{
        [last, next = std::move(down.onNext)](const T& value) {
          if (*last && **last == value) return;
          *last = value;
          next(value);
        },
        std::move(down.onCompleted)});
  });
}

template <class T>
Observable<T> Observable<T>::TakeWhile(std::function<bool(const T&)> predicate) const {
  return Observable<T>([source = *this, predicate](Observer<T> down) {
    struct State {
      bool done = false;
      Subscription upstream;
    };
    auto state = std::make_shared<State>();
    auto finish = [state, completed = down.onCompleted] {
      if (state->done) return;
      state->done = true;
      Subscription upstream = std::move(state->upstream);
      if (completed) completed();
      upstream.Dispose();
    };
    Subscription upstream = source.Subscribe(Observer<T>{
        [state, predicate, next = std::move(down.onNext), finish](const T& value) {
          if (state->done) return;
          if (predicate(value)) {
            next(value);
          } else {
            finish();
          }
        },
        finish});
    // The source may deliver (and fail the test) inside Subscribe, before we hold its handle.
    if (state->done) return Subscription{};
    state->upstream = std::move(upstream);
    return Subscription([state] {
      state->done = true;
      Subscription held = std::move(state->upstream);
      held.Dispose();
    });
  });
}

template <class T>
Observable<T> Observable<T>::ThrottleFirst(World& world, double seconds, TimeKind kind) const {
  return Observable<T>([source = *this, clock = &world, seconds, kind](Observer<T> down) {
    auto lastPass = std::make_shared<std::optional<double>>();
    return source.Subscribe(Observer<T>{
        [clock, seconds, kind, lastPass, next = std::move(down.onNext)](const T& value) {
          const double now = detail::StreamTime(*clock, kind);
          if (*lastPass && now - **lastPass < seconds - kTimeEpsilon) return;
          *lastPass = now;
          next(value);
        },
        std::move(down.onCompleted)});
  });
}

}  // namespace platform
