#pragma once
// RoutineScheduler: the World service that runs routines (Routine.h) and resumes them at
// the frame phase their wait names. Game code uses the free functions below.
//
// Order: routines resume in the order in which they began their current wait.
// Ownership: a routine belongs to the behaviour that started it, nested routines included.
// It stops (its frames are destroyed, locals' destructors run, no further code of it runs)
// when the owner's object stops being active in the hierarchy, when the owner is destroyed,
// or on StopRoutine / StopAllRoutines. Switching the behaviour's enabled flag off does not
// stop it. A routine that stops itself, or whose owner goes away while it runs, ends at its
// next wait (or at its end, whichever comes first).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/WorldService.h"
#include "platform/routine/Routine.h"

namespace platform {

class Behaviour;
class RoutineHandle;
class World;

void StopRoutine(const RoutineHandle& handle);

/// Names a started routine; empty when the start was refused.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  /// True until the routine ends or is stopped.
  bool IsRunning() const;

 private:
  friend class RoutineScheduler;
  friend void StopRoutine(const RoutineHandle& handle);
  explicit RoutineHandle(std::weak_ptr<detail::RoutineTask> task) : m_task(std::move(task)) {}
  std::weak_ptr<detail::RoutineTask> m_task;
};

class RoutineScheduler final : public WorldService {
 public:
  explicit RoutineScheduler(World& world);
  ~RoutineScheduler() override;

  /// Run `routine` up to its first wait, now. Refused (logged; the routine never runs) when
  /// the owner's object is not active in the hierarchy.
  RoutineHandle Start(Behaviour& owner, Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopAll(const Behaviour& owner);
  /// Routines started and neither finished nor stopped (nested ones count with their caller).
  size_t RunningCount() const;

  ServiceOrder Order() const override { return ServiceOrder::Routines; }

  void OnPhase(FramePhase phase) override;
  void OnObjectDeactivated(GameObject& object) override;
  void OnComponentDestroyed(Component& component) override;

 private:
  friend void detail::Suspend(detail::RoutineTask&, detail::WaitRequest);
  using TaskList = std::vector<std::shared_ptr<detail::RoutineTask>>;

  void Run(const std::shared_ptr<detail::RoutineTask>& task);
  void StopTask(detail::RoutineTask& task);
  void Enqueue(const std::shared_ptr<detail::RoutineTask>& task);
  bool IsReady(detail::RoutineTask& task, int64_t frame);
  void ResumeFrameWaits();
  void ResumeAll(TaskList& queue);
  void Compact();
  /// Stop the routines that `owner` started, in start order.
  void StopOwnedBy(const Component* owner);

  World& m_world;
  TaskList m_tasks;  // start order; stopped and finished ones are dropped at the next phase
  /// The same tasks by owner, so an owner that goes away costs what it started, not what runs.
  std::unordered_map<const Component*, TaskList> m_byOwner;
  TaskList m_frameWaits;
  TaskList m_endOfFrameWaits;
  TaskList m_physicsStepWaits;
  /// The list a resume walk goes through (the waits taken from their queue), empty between
  /// walks: its room is kept, so a frame's walk allocates nothing. Walks never nest.
  TaskList m_walk;
  bool m_needsCompaction = false;
};

/// Start `routine` on `owner` (see RoutineScheduler::Start).
RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
/// Stop one routine; nothing happens when it has already ended.
void StopRoutine(const RoutineHandle& handle);
/// Stop every routine that `owner` started.
void StopAllRoutines(const Behaviour& owner);

}  // namespace platform
