#pragma once
// AnimatorExt: small Animator helpers for layer 0.

#include <string_view>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"

namespace game {

struct AnimatorExt {
  /// True when layer 0's current state has the full path `StateName` ("Base Layer.Open").
  static bool IsPlay(const platform::Animator& Animator, std::string_view StateName);
  /// Restart layer 0's current state (by its short name) at the normalized time equal to the
  /// clip's length in seconds.
  static void PlayEndFrame(platform::Animator& Animator, const platform::AnimationClip& AnimClip);
};

}  // namespace game
