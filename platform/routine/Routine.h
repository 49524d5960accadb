#pragma once
// Routine: a C++20 coroutine that runs on the main thread across frames, owned by a
// behaviour. Write one as a function returning platform::Routine that co_awaits waits
// (Waits.h) or other routines:
//
//   platform::Routine Door::Open() {
//     co_await platform::WaitSeconds{0.5};
//     co_await Slide();   // nested: starts at once; Open goes on right when Slide ends
//     co_await platform::WaitUntil{[this] { return m_closed; }};
//   }
//
// and start it with StartRoutine(*this, Open()) (RoutineScheduler.h). Nothing runs before it
// is started; starting runs it up to its first wait inside the starting call. A routine can
// only await the waits of Waits.h and other Routines.
//
// Write routines as member or free functions taking their arguments by value. A lambda
// coroutine must not capture anything: captures live in the lambda object, which is gone
// after the first wait.

#include <concepts>
#if __has_include(<coroutine>)
#include <coroutine>
#else
// Older standard libraries (the browser build's) ship the coroutine support only under
// std::experimental; the names are the same, so they are brought into std.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/routine/Waits.h"

namespace platform {

class RoutineScheduler;

namespace detail {

struct RoutineTask;

enum class WaitKind { NextFrame, ScaledSeconds, UnscaledSeconds, Until, While, Polled, EndOfFrame, PhysicsStep };

struct WaitRequest {
  WaitKind kind = WaitKind::NextFrame;
  double seconds = 0.0;
  std::function<bool()> condition;
  PolledWait* polled = nullptr;  // lives in the waiting routine's frame
};

}  // namespace detail

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (m_handle) m_handle.destroy();
      m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  /// A routine that was never started is dropped without running.
  ~Routine() {
    if (m_handle) m_handle.destroy();
  }

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle handle) : m_handle(handle) {}
  Handle Release() { return std::exchange(m_handle, {}); }

  Handle m_handle;
};

namespace detail {

// The scheduler's side of the protocol (RoutineScheduler.cpp).
void Suspend(RoutineTask& task, WaitRequest request);
/// Returns the frame to run next: the nested routine.
std::coroutine_handle<> EnterNested(RoutineTask& task, Routine::Handle child);
void LeaveNested(RoutineTask& task);
/// Returns the frame to run next: the caller of a nested routine, or nothing.
std::coroutine_handle<> FinishFrame(RoutineTask& task);

struct WaitAwaiter {
  RoutineTask* task;
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) { Suspend(*task, std::move(request)); }
  void await_resume() const noexcept {}
};

struct NestedAwaiter {
  RoutineTask* task;
  Routine::Handle child;
  bool await_ready() const noexcept { return !child; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<>) { return EnterNested(*task, child); }
  void await_resume() {
    if (child) LeaveNested(*task);
  }
};

struct FinalAwaiter {
  RoutineTask* task;
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<>) noexcept { return FinishFrame(*task); }
  void await_resume() const noexcept {}
};

}  // namespace detail

struct Routine::promise_type {
  /// The running routine this frame belongs to; set when it is started (the task owns it).
  detail::RoutineTask* task = nullptr;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  detail::FinalAwaiter final_suspend() noexcept { return {task}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { std::terminate(); }

  detail::WaitAwaiter await_transform(WaitNextFrame) { return {task, {detail::WaitKind::NextFrame}}; }
  detail::WaitAwaiter await_transform(WaitSeconds w) {
    return {task, {detail::WaitKind::ScaledSeconds, w.seconds}};
  }
  detail::WaitAwaiter await_transform(WaitUnscaledSeconds w) {
    return {task, {detail::WaitKind::UnscaledSeconds, w.seconds}};
  }
  detail::WaitAwaiter await_transform(WaitUntil w) {
    return {task, {detail::WaitKind::Until, 0.0, std::move(w.condition)}};
  }
  detail::WaitAwaiter await_transform(WaitWhile w) {
    return {task, {detail::WaitKind::While, 0.0, std::move(w.condition)}};
  }
  detail::WaitAwaiter await_transform(WaitEndOfFrame) { return {task, {detail::WaitKind::EndOfFrame}}; }
  detail::WaitAwaiter await_transform(WaitPhysicsStep) { return {task, {detail::WaitKind::PhysicsStep}}; }
  template <class W>
    requires std::derived_from<std::remove_cvref_t<W>, PolledWait>
  detail::WaitAwaiter await_transform(W&& wait) {
    return {task, {detail::WaitKind::Polled, 0.0, {}, &wait}};
  }
  detail::NestedAwaiter await_transform(Routine&& nested) { return {task, nested.Release()}; }
};

}  // namespace platform
