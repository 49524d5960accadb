#pragma once
// TweenHandle: names a running tween (Tweens.h). It can be copied freely and outlives the
// tween. It is also a wait: `co_await handle;` inside a routine resumes once the tween is no
// longer running, completed or killed (check IsCompleted() after, when it matters).

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/routine/Waits.h"
#include "platform/rx/Observable.h"
#include "platform/tween/Ease.h"

namespace platform {

enum class TweenStatus {
  Running,
  Completed,  ///< reached its target; its completion callback ran
  Killed,     ///< stopped early (Kill, or its object was destroyed or deactivated); no callback
};

namespace detail {

struct TweenState {
  Ref<GameObject> target;
  Ref<GameObject> link;  // when set, also stops the tween when it goes
  Vec3 from{0.0f};
  Vec3 to{0.0f};
  double duration = 0.0;
  double elapsed = 0.0;
  Ease ease = Ease::OutQuad;
  TimeKind time = TimeKind::Scaled;
  bool whileInactive = false;  // the target may be inactive
  int64_t startFrame = 0;
  std::function<void()> onComplete;
  TweenStatus status = TweenStatus::Running;
};

}  // namespace detail

class TweenHandle final : public PolledWait {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<detail::TweenState> state) : m_state(std::move(state)) {}

  /// Running, completed or killed; an empty handle reads Killed.
  TweenStatus Status() const { return m_state ? m_state->status : TweenStatus::Killed; }
  bool IsRunning() const { return Status() == TweenStatus::Running; }
  bool IsCompleted() const { return Status() == TweenStatus::Completed; }
  bool IsKilled() const { return Status() == TweenStatus::Killed; }
  /// Seconds of the tween's clock so far (its duration once completed).
  double Elapsed() const { return m_state ? m_state->elapsed : 0.0; }

  /// Stop where it is now; the completion callback never runs. Nothing happens once it ended.
  void Kill();
  /// Run `callback` on completion, replacing the one given at the start. Ignored once ended.
  void OnComplete(std::function<void()> callback);

  /// Keeps a routine waiting while the tween runs.
  bool KeepWaiting() override { return IsRunning(); }

 private:
  std::shared_ptr<detail::TweenState> m_state;
};

}  // namespace platform
