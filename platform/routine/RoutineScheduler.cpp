#include "platform/routine/RoutineScheduler.h"

#include <iterator>
#include <string>

#include "platform/core/World.h"

namespace platform {

/// Seconds waits end with this slack, so that 0.5 s at 60 frames a second ends after 30
/// frames whatever the rounding of the accumulated frame times.
static constexpr double kWaitEpsilon = 1e-6;

namespace detail {

/// One started routine: its stack of frames (outermost first; the last one is the one that
/// runs or waits) and what it waits for.
struct RoutineTask : std::enable_shared_from_this<RoutineTask> {
  RoutineScheduler* scheduler = nullptr;
  Ref<Behaviour> owner;
  const Component* ownerKey = nullptr;  // the owner's address, the key of its task list
  std::vector<Routine::Handle> frames;
  WaitRequest wait;
  int64_t waitFrame = 0;
  double waitStart = 0.0;
  bool busy = false;  // its code, or its wait's test, is on the stack: frames must stay
  bool stopped = false;
  bool finished = false;
};

void Suspend(RoutineTask& task, WaitRequest request) {
  // A routine that was stopped while it ran ends here; whoever resumed it frees it.
  if (task.stopped) return;
  const Time& time = task.scheduler->m_world.GetTime();
  task.wait = std::move(request);
  task.waitFrame = time.FrameCount();
  task.waitStart = task.wait.kind == WaitKind::UnscaledSeconds ? time.UnscaledTime() : time.TimeSinceStart();
  task.scheduler->Enqueue(task.shared_from_this());
}

std::coroutine_handle<> EnterNested(RoutineTask& task, Routine::Handle child) {
  if (task.stopped) {
    // Stopped while running: the nested routine never starts.
    child.destroy();
    return std::noop_coroutine();
  }
  child.promise().task = &task;
  task.frames.push_back(child);
  return child;
}

void LeaveNested(RoutineTask& task) {
  // The caller resumes from its nested routine's end: that frame is done and can go.
  Routine::Handle child = task.frames.back();
  task.frames.pop_back();
  child.destroy();
}

std::coroutine_handle<> FinishFrame(RoutineTask& task) {
  if (task.frames.size() > 1) {
    if (!task.stopped) return task.frames[task.frames.size() - 2];
  } else {
    task.finished = true;
  }
  return std::noop_coroutine();
}

}  // namespace detail

using detail::RoutineTask;
using detail::WaitKind;

namespace {

void DestroyFrames(RoutineTask& task) {
  // Innermost first, as an unwinding stack would. Destructors of the routines' locals may
  // call back into the scheduler; the task is already marked and its list emptied.
  std::vector<Routine::Handle> frames = std::move(task.frames);
  task.frames.clear();
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) it->destroy();
}

}  // namespace

bool RoutineHandle::IsRunning() const {
  auto task = m_task.lock();
  return task && !task->stopped && !task->finished;
}

RoutineScheduler::RoutineScheduler(World& world) : m_world(world) {}

RoutineScheduler::~RoutineScheduler() {
  // Owners are torn down before the services, so this is normally empty.
  TaskList tasks = std::move(m_tasks);
  for (auto& task : tasks) StopTask(*task);
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  if (!routine.m_handle) return {};
  const GameObject& object = owner.GetGameObject();
  if (!object.ActiveInHierarchy()) {
    m_world.GetLog().Error("Routine not started: its owner's object '" + object.Name() +
                           "' is inactive.");
    return {};
  }
  auto task = std::make_shared<RoutineTask>();
  task->scheduler = this;
  task->owner = Ref<Behaviour>(owner);
  task->ownerKey = &owner;
  Routine::Handle root = routine.Release();
  root.promise().task = task.get();
  task->frames.push_back(root);
  m_tasks.push_back(task);
  m_byOwner[&owner].push_back(task);
  Run(task);
  return RoutineHandle(task);
}

size_t RoutineScheduler::RunningCount() const {
  size_t running = 0;
  for (const auto& task : m_tasks) running += (!task->stopped && !task->finished) ? 1 : 0;
  return running;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  auto task = handle.m_task.lock();
  if (task && task->scheduler == this) StopTask(*task);
}

void RoutineScheduler::StopAll(const Behaviour& owner) { StopOwnedBy(&owner); }

void RoutineScheduler::OnObjectDeactivated(GameObject& object) {
  // By index: stopping runs game code (locals' destructors) that may add components.
  const auto& components = object.Components();
  for (size_t i = 0; i < components.size(); ++i) StopOwnedBy(components[i].get());
}

void RoutineScheduler::OnComponentDestroyed(Component& component) {
  StopOwnedBy(&component);
  // The address may be reused by a later component: its list must not outlive it.
  m_byOwner.erase(&component);
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
  auto it = m_byOwner.find(owner);
  if (it == m_byOwner.end()) return;
  // A copy: destructors of stopped routines' locals may start routines on this owner.
  const TaskList tasks = it->second;
  for (const auto& task : tasks) StopTask(*task);
}

void RoutineScheduler::OnPhase(FramePhase phase) {
  if (m_needsCompaction) Compact();
  switch (phase) {
    case FramePhase::Routines: ResumeFrameWaits(); break;
    case FramePhase::EndOfFrame: ResumeAll(m_endOfFrameWaits); break;
    case FramePhase::PhysicsStepEnd: ResumeAll(m_physicsStepWaits); break;
    default: break;
  }
}

void RoutineScheduler::Run(const std::shared_ptr<RoutineTask>& task) {
  std::shared_ptr<RoutineTask> keep = task;
  keep->busy = true;
  keep->frames.back().resume();
  keep->busy = false;
  if (keep->stopped || keep->finished) {
    DestroyFrames(*keep);
    m_needsCompaction = true;
  }
}

void RoutineScheduler::StopTask(RoutineTask& task) {
  if (task.stopped || task.finished) return;
  task.stopped = true;
  m_needsCompaction = true;
  // A routine that is running (it stopped itself, or its owner went away under it) keeps
  // its frames until it suspends; Run or the wait test that was running frees them.
  if (!task.busy) DestroyFrames(task);
}

void RoutineScheduler::Enqueue(const std::shared_ptr<RoutineTask>& task) {
  switch (task->wait.kind) {
    case WaitKind::EndOfFrame: m_endOfFrameWaits.push_back(task); break;
    case WaitKind::PhysicsStep: m_physicsStepWaits.push_back(task); break;
    default: m_frameWaits.push_back(task); break;
  }
}

bool RoutineScheduler::IsReady(RoutineTask& task, int64_t frame) {
  if (frame <= task.waitFrame) return false;
  const Time& time = m_world.GetTime();
  const detail::WaitRequest& wait = task.wait;
  switch (wait.kind) {
    case WaitKind::NextFrame: return true;
    case WaitKind::ScaledSeconds: return time.TimeSinceStart() - task.waitStart >= wait.seconds - kWaitEpsilon;
    case WaitKind::UnscaledSeconds: return time.UnscaledTime() - task.waitStart >= wait.seconds - kWaitEpsilon;
    default: break;
  }
  // The tests below are game code: they may stop this very routine.
  task.busy = true;
  bool ready = true;
  if (wait.kind == WaitKind::Until) {
    ready = !wait.condition || wait.condition();
  } else if (wait.kind == WaitKind::While) {
    ready = !wait.condition || !wait.condition();
  } else if (wait.kind == WaitKind::Polled) {
    ready = !wait.polled || !wait.polled->KeepWaiting();
  }
  task.busy = false;
  return ready;
}

void RoutineScheduler::ResumeFrameWaits() {
  const int64_t frame = m_world.GetTime().FrameCount();
  // The waits are walked where they lie: those that wait on close up in place, and the queue
  // takes those that begin waiting during the walk.
  TaskList& walk = m_walk;
  walk.swap(m_frameWaits);
  size_t kept = 0;
  for (size_t i = 0; i < walk.size(); ++i) {
    std::shared_ptr<RoutineTask>& task = walk[i];
    if (task->stopped) continue;
    const bool ready = IsReady(*task, frame);
    if (task->stopped) {
      DestroyFrames(*task);
    } else if (ready) {
      Run(task);
    } else {
      if (kept != i) walk[kept] = std::move(task);
      ++kept;
    }
  }
  // Those still waiting began before any that began waiting during this walk.
  walk.resize(kept);
  walk.insert(walk.end(), std::make_move_iterator(m_frameWaits.begin()), std::make_move_iterator(m_frameWaits.end()));
  m_frameWaits.clear();
  walk.swap(m_frameWaits);
}

void RoutineScheduler::ResumeAll(TaskList& queue) {
  // Routines that wait again during this walk wait for the next one.
  TaskList& walk = m_walk;
  walk.swap(queue);
  for (size_t i = 0; i < walk.size(); ++i) {
    if (!walk[i]->stopped) Run(walk[i]);
  }
  walk.clear();
}

void RoutineScheduler::Compact() {
  m_needsCompaction = false;
  auto ended = [](const auto& task) { return task->stopped || task->finished; };
  for (const auto& task : m_tasks) {
    if (!ended(task)) continue;
    auto it = m_byOwner.find(task->ownerKey);
    if (it == m_byOwner.end()) continue;
    std::erase_if(it->second, ended);
    if (it->second.empty()) m_byOwner.erase(it);
  }
  std::erase_if(m_tasks, ended);
}

RoutineHandle StartRoutine(Behaviour& owner, Routine routine) {
  return owner.GetWorld().Service<RoutineScheduler>().Start(owner, std::move(routine));
}

void StopRoutine(const RoutineHandle& handle) {
  // The handle knows its scheduler through the task; an ended routine has nothing to stop.
  if (!handle.IsRunning()) return;
  handle.m_task.lock()->scheduler->Stop(handle);
}

void StopAllRoutines(const Behaviour& owner) {
  if (auto* scheduler = owner.GetWorld().FindService<RoutineScheduler>()) scheduler->StopAll(owner);
}

}  // namespace platform
