/*
 * Runs one-shot timers and a per-frame tick from the phases passed to OnPhase. StartTimer files
 * each timer in the map for its clock, and the Timers phase moves the due ones from both maps into
 * one local list, sorts it and calls the observers. The tick goes through an ObserverList instead.
 * Cancelling sets a flag that the firing loop checks, so it still works once a timer has left its
 * map.
 */
#include "platform/rx/FrameStreams.h"

#include <algorithm>

#include "platform/core/World.h"

namespace platform {

namespace detail {
double StreamTime(const World& world, TimeKind kind) {
  const Time& time = world.GetTime();
  return kind == TimeKind::Scaled ? time.TimeSinceStart() : time.UnscaledTime();
}
}  // namespace detail

struct FrameStreams::PendingTimer {
  uint64_t serial = 0;  // start order
  double due = 0.0;
  TimeKind kind = TimeKind::Scaled;
  int64_t startFrame = 0;
  Observer<Unit> observer;
  bool cancelled = false;
};

struct FrameStreams::State {
  using Key = std::pair<double, uint64_t>;  // due time, start order
  std::map<Key, std::shared_ptr<PendingTimer>>& Queue(TimeKind kind) {
    return kind == TimeKind::Scaled ? scaled : unscaled;
  }
  std::map<Key, std::shared_ptr<PendingTimer>> scaled;
  std::map<Key, std::shared_ptr<PendingTimer>> unscaled;
  uint64_t nextSerial = 1;
};

FrameStreams::FrameStreams(World& world) : m_world(world), m_state(std::make_shared<State>()) {}

FrameStreams::~FrameStreams() = default;

Subscription FrameStreams::StartTimer(double seconds, TimeKind kind, Observer<Unit> observer) {
  auto timer = std::make_shared<PendingTimer>();
  // One counter serves both clocks, so keys with equal due times stay distinct and serials can be
  // compared across the two maps.
  timer->serial = m_state->nextSerial++;
  timer->due = detail::StreamTime(m_world, kind) + std::max(0.0, seconds);
  timer->kind = kind;
  timer->startFrame = m_world.GetTime().FrameCount();
  timer->observer = std::move(observer);
  const State::Key key{timer->due, timer->serial};
  m_state->Queue(kind).emplace(key, timer);
  return Subscription([weakState = std::weak_ptr<State>(m_state),
                       weakTimer = std::weak_ptr<PendingTimer>(timer), key, kind] {
    auto timer = weakTimer.lock();
    if (!timer) return;
    timer->cancelled = true;
    // Finds nothing if FireDueTimers has already collected the timer; the flag alone then stops
    // the callback.
    if (auto state = weakState.lock()) state->Queue(kind).erase(key);
  });
}

Subscription FrameStreams::SubscribeEveryUpdate(Observer<Unit> observer) {
  return m_everyUpdate->Add(std::move(observer));
}

// Timers collected for firing have left the maps, so a callback's count excludes those still
// waiting in the same pass.
size_t FrameStreams::PendingTimerCount() const {
  return m_state->scaled.size() + m_state->unscaled.size();
}

void FrameStreams::OnPhase(FramePhase phase) {
  if (phase == FramePhase::AfterUpdate) {
    m_everyUpdate->Notify(Unit{});
  } else if (phase == FramePhase::Timers) {
    FireDueTimers();
  }
}

void FrameStreams::FireDueTimers() {
  const int64_t frame = m_world.GetTime().FrameCount();
  struct Due {
    double overdue;
    std::shared_ptr<PendingTimer> timer;
  };
  std::vector<Due> due;
  for (TimeKind kind : {TimeKind::Scaled, TimeKind::Unscaled}) {
    auto& queue = m_state->Queue(kind);
    const double now = detail::StreamTime(m_world, kind);
    // Ordered by due time, then start order; timers of this frame stay for a later one.
    for (auto it = queue.begin(); it != queue.end() && it->second->due <= now + kTimeEpsilon;) {
      // Step over rather than stop: an older timer due slightly later, but within kTimeEpsilon,
      // may sit behind this one.
      if (it->second->startFrame >= frame) {
        ++it;
        continue;
      }
      // Braced initialisers run left to right, so `due` is read before the pointer is moved out.
      due.push_back({now - it->second->due, std::move(it->second)});
      it = queue.erase(it);
    }
  }
  // Due times of different clocks can't be compared, but lateness can: 9.7 at scaled time 10 (0.3
  // late) fires before 11.9 at unscaled time 12 (0.1 late).
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    if (a.overdue != b.overdue) return a.overdue > b.overdue;
    return a.timer->serial < b.timer->serial;
  });
  // Callbacks may start or cancel timers: new ones wait for a later frame, cancelled ones
  // are skipped even if they fell due together with the one that cancelled them.
  for (Due& entry : due) {
    PendingTimer& timer = *entry.timer;
    if (timer.cancelled) continue;
    timer.observer.onNext(Unit{});
    // onNext may have disposed its own subscription, in which case completion is not delivered.
    if (!timer.cancelled && timer.observer.onCompleted) timer.observer.onCompleted();
    timer.cancelled = true;
    // Releases the callbacks' captures now instead of when the whole list is freed.
    timer.observer = {};
  }
}

Observable<Unit> Timer(World& world, double seconds, TimeKind kind) {
  // The service is looked up on each Subscribe, so every subscription starts its own timer.
  return Observable<Unit>([world = &world, seconds, kind](Observer<Unit> observer) {
    return world->Service<FrameStreams>().StartTimer(seconds, kind, std::move(observer));
  });
}

Observable<Unit> EveryUpdate(World& world) {
  return Observable<Unit>([world = &world](Observer<Unit> observer) {
    return world->Service<FrameStreams>().SubscribeEveryUpdate(std::move(observer));
  });
}

}  // namespace platform
