#pragma once
// Tweens: the World service that runs position tweens.
//
//   auto move = platform::MovePosition(door, Vec3(0, 2, 0), 1.5f);
//   co_await move;                      // inside a routine: resumes when it has ended
//
// A tween moves its object's world position from where the object is at the MovePosition
// call to the target, over `duration` seconds of scaled time (TimeKind::Unscaled in the
// options for real time), eased out-quad unless the options say otherwise.
//
// Timing: tweens advance once a frame in the AfterUpdate phase, right after the behaviours'
// Update hooks, so a routine or LateUpdate of the same frame sees the new position. A tween
// advances from the first frame after the one it was started in, by that frame's delta: a
// tween of 1 s started between frames at 60 frames a second is at its target, and completed,
// in the 60th frame after. The frame whose time reaches the duration writes the target exactly,
// marks the tween completed and then calls its completion callback. A duration of 0 (or less)
// completes in the next frame. Routines awaiting the tween resume in that same frame's Routines
// phase.
//
// Stopping: a tween is killed (no callback) by Kill, when its object or the optional link
// object stops being active in the hierarchy (at once) or is destroyed (when the destruction
// takes effect, at the end of the frame it was asked in), and at once when started on an
// object that is not active (with a warning). With `whileInactive` in the options the tween's
// own object may be inactive: a hidden object moves all the same and is where it should be
// when shown (only Kill, its destruction or an inactive link stop it then). Tweens of one object run side by side, in start
// order each frame, so the last started writes last and wins.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/WorldService.h"
#include "platform/tween/TweenHandle.h"

namespace platform {

class World;

struct TweenOptions {
  Ease ease = Ease::OutQuad;
  TimeKind time = TimeKind::Scaled;
  /// A second object the tween lives with (for example the component's object that started
  /// it): destroyed or deactivated, it kills the tween too.
  Ref<GameObject> link;
  /// Move the object even while it (or a parent) is inactive.
  bool whileInactive = false;
  /// Runs once on completion, in the AfterUpdate phase, after the target has been written.
  std::function<void()> onComplete;
};

class Tweens final : public WorldService {
 public:
  explicit Tweens(World& world) : m_world(&world) {}

  /// Start moving `target`'s world position to `to` over `duration` seconds.
  TweenHandle MovePosition(GameObject& target, const Vec3& to, float duration, TweenOptions options = {});
  /// Kill every running tween of `target`.
  void Kill(const GameObject& target);
  size_t RunningCount() const;

  ServiceOrder Order() const override { return ServiceOrder::Tweens; }

  void OnPhase(FramePhase phase) override;
  void OnObjectDeactivated(GameObject& object) override;

 private:
  void Advance();
  void Advance(detail::TweenState& tween);

  World* m_world;
  std::vector<std::shared_ptr<detail::TweenState>> m_tweens;  // start order
};

/// Start a position tween through the object's World (see Tweens).
TweenHandle MovePosition(GameObject& target, const Vec3& to, float duration, TweenOptions options = {});

}  // namespace platform
