#pragma once
// FrameStreams: the World service behind the streams that the frame drives.
//
// One-shot timers (Timer) fire in the frame's Timers phase (after the routines), in due-time
// order, ties in start order. A timer never fires inside the call that starts it, nor in the
// frame it was started in: it fires in the Timers phase of the first later frame whose time
// has reached its due time. A 0-second timer started anywhere in frame N (or between frames
// N and N+1) therefore fires in frame N+1, and a timer started by a timer callback waits for
// a later frame as well. Timers on the two clocks are ordered by how long ago they fell due.
//
// The per-frame stream (EveryUpdate) ticks once a frame in the AfterUpdate phase, right after
// the behaviours' Update hooks. A subscription made before that point of frame N hears
// frame N's tick.
//
// Streams made here hold the World by reference; it must outlive their subscriptions.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/WorldService.h"
#include "platform/rx/Observable.h"
#include "platform/rx/ObserverList.h"

namespace platform {

class World;

class FrameStreams final : public WorldService {
 public:
  explicit FrameStreams(World& world);
  ~FrameStreams() override;

  /// Call `observer` once, `seconds` from now on `kind`'s clock (negative counts as 0), then
  /// complete it. Disposing the subscription before that cancels the timer.
  [[nodiscard]] Subscription StartTimer(double seconds, TimeKind kind, Observer<Unit> observer);
  /// Call `observer` in every frame's AfterUpdate phase.
  [[nodiscard]] Subscription SubscribeEveryUpdate(Observer<Unit> observer);
  /// Timers started and not yet fired or cancelled.
  size_t PendingTimerCount() const;

  ServiceOrder Order() const override { return ServiceOrder::Streams; }

  void OnPhase(FramePhase phase) override;

 private:
  struct PendingTimer;
  struct State;
  void FireDueTimers();

  World& m_world;
  std::shared_ptr<State> m_state;
  std::shared_ptr<ObserverList<Unit>> m_everyUpdate = std::make_shared<ObserverList<Unit>>();
};

/// A stream that emits once, `seconds` after each Subscribe, then completes. See FrameStreams
/// for when exactly it fires.
Observable<Unit> Timer(World& world, double seconds, TimeKind kind = TimeKind::Scaled);
/// A stream that emits every frame in the AfterUpdate phase and never completes.
Observable<Unit> EveryUpdate(World& world);

}  // namespace platform
