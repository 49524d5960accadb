#pragma once
// WorldService: an engine subsystem owned by the World (physics, routines, timers, input,
// audio...). It is created on first use through World::Service<T>() and told about the frame
// phases it takes part in. Services also hold what the game treats as "static": per-World
// single instances and tables, so nothing leaks between Worlds.

namespace platform {

class Component;
class GameObject;

/// Points in the frame at which services run, in frame order.
enum class FramePhase {
  PhysicsAnimate,   ///< inside a physics step, after the behaviours' FixedUpdate
  PhysicsSimulate,  ///< the simulation step itself
  PhysicsContacts,  ///< contact and trigger notifications
  PhysicsStepEnd,   ///< routines waiting for the end of a physics step
  Input,            ///< devices and injected events; pointer dispatch
  AfterUpdate,      ///< per-frame streams, after the behaviours' Update
  Routines,         ///< routines resume
  Timers,           ///< one-shot timers fire, in due-time order
  Animate,          ///< normal-mode animators, root motion, inverse kinematics
  AfterLateUpdate,
  Render,
  EndOfFrame,       ///< end-of-frame routines, before destructions and scene loads
};

class WorldService {
 public:
  virtual ~WorldService() = default;
  virtual void OnPhase(FramePhase) {}
  /// The object stopped being active in the hierarchy (called for each object of the subtree).
  virtual void OnObjectDeactivated(GameObject&) {}
  /// The component is being destroyed (after its destroy hook, before its memory goes).
  virtual void OnComponentDestroyed(Component&) {}
  /// The loaded scenes were unloaded; a new scene is about to be built.
  virtual void OnSceneUnloaded() {}
};

}  // namespace platform
