#pragma once
// ExpectAbilityPreset: the character template carries what an ability's Reset writes into the
// settings every ability has (its state, its root motion, its ending, the camera zoom). Each
// test adds the settings of its own ability family.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/TypeName.h"

namespace testkit {

template <class T>
void ExpectAbilityPreset(const T& onTemplate) {
  T preset;
  preset.Reset();
  const std::string name(platform::TypeNameOf<T>());
  EXPECT_EQ(onTemplate.m_EnterState, preset.m_EnterState) << name;
  EXPECT_FLOAT_EQ(onTemplate.m_TransitionDuration, preset.m_TransitionDuration) << name;
  EXPECT_EQ(onTemplate.m_FinishOnAnimationEnd, preset.m_FinishOnAnimationEnd) << name;
  EXPECT_EQ(onTemplate.m_UseRootMotion, preset.m_UseRootMotion) << name;
  EXPECT_EQ(onTemplate.m_UseVerticalRootMotion, preset.m_UseVerticalRootMotion) << name;
  EXPECT_EQ(onTemplate.m_UseRotationRootMotion, preset.m_UseRotationRootMotion) << name;
  EXPECT_EQ(onTemplate.m_RootMotionMultiplier, preset.m_RootMotionMultiplier) << name;
  EXPECT_EQ(onTemplate.m_AllowCameraZoom, preset.m_AllowCameraZoom) << name;
}

}  // namespace testkit
