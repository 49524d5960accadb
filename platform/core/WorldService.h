#pragma once
// WorldService: an engine subsystem owned by the World (physics, routines, timers, input,
// audio...). It is created on first use through World::Service<T>() and told about the frame
// phases it takes part in. Services also hold what the game treats as "static": per-World
// single instances and tables, so nothing leaks between Worlds.

#include <string>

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

/// Where a service runs among the services that take part in the same phase. The World runs
/// them in this order whatever order they were created in, so a frame never depends on which
/// service a scene happened to touch first. Services of one rank run in creation order.
enum class ServiceOrder {
  Probe,     ///< observers that note a phase before any service acts in it (diagnostics, tests)
  Devices,   ///< Input: keys, mouse and injected buttons, so pointer handlers see this frame's keys
  Pointer,   ///< Input: pointer events, which may focus an input field
  Text,      ///< Input: typed text, into the field focused by this frame's pointer events
  Physics,
  Animation,
  Streams,   ///< AfterUpdate: per-frame streams first; Timers: one-shot timers
  Tweens,    ///< AfterUpdate: tweens, after the per-frame streams
  DebugDraw, ///< EndOfFrame: the frame's shapes go before end-of-frame routines draw new ones
  Routines,  ///< EndOfFrame: end-of-frame routines; shapes they draw show in the next frame
  Render,
  Other,     ///< services of the game and of tests
};

class WorldService {
 public:
  virtual ~WorldService() = default;
  /// Rank among services that share a phase; read once, when the World creates the service.
  virtual ServiceOrder Order() const { return ServiceOrder::Other; }
  virtual void OnPhase(FramePhase) {}
  /// The object stopped being active in the hierarchy (called for each object of the subtree).
  virtual void OnObjectDeactivated(GameObject&) {}
  /// The object became active in the hierarchy (called for each object of the subtree).
  virtual void OnObjectActivated(GameObject&) {}
  /// The object's tag changed: it left the list of `oldTag` and went last in its new tag's.
  virtual void OnTagChanged(GameObject&, const std::string& /*oldTag*/) {}
  /// The component was added to its object (before its creation hook runs).
  virtual void OnComponentAttached(Component&) {}
  /// The component is being destroyed (after its destroy hook, before its memory goes).
  virtual void OnComponentDestroyed(Component&) {}
  /// The loaded scenes were unloaded; a new scene is about to be built.
  virtual void OnSceneUnloaded() {}
};

}  // namespace platform
