#pragma once
// Trigger notifications. A behaviour that wants them also derives from TriggerListener; the
// physics world calls it after each physics step (see PhysicsWorld.h).

namespace platform {

class Collider;

class TriggerListener {
 public:
  virtual ~TriggerListener() = default;
  /// `other` started overlapping (either side may be the trigger).
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  /// Each later physics step while they still overlap.
  virtual void OnTriggerStay(Collider& other) { (void)other; }
  /// They stopped overlapping, or one side was disabled, deactivated or destroyed.
  virtual void OnTriggerExit(Collider& other) { (void)other; }
};

}  // namespace platform
