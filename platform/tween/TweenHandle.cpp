#include "platform/tween/TweenHandle.h"

namespace platform {

void TweenHandle::Kill() {
  if (!IsRunning()) return;
  m_state->status = TweenStatus::Killed;
  m_state->onComplete = nullptr;  // let go of whatever the callback holds
}

void TweenHandle::OnComplete(std::function<void()> callback) {
  if (IsRunning()) m_state->onComplete = std::move(callback);
}

}  // namespace platform
