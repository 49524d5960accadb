/*
 * Advances one clip at a time and sends the events it passes to listeners on the same object.
 * While enabled, the player is registered with the AnimationService, and Evaluate moves the time,
 * ends a finished clip and only then calls listeners. The playing clip is held by its own shared
 * pointer, apart from the clip list, so replacing a list entry does not disturb playback.
 */
#include "platform/animation/ClipPlayer.h"

#include <algorithm>

#include "platform/animation/AnimationEventListener.h"
#include "platform/animation/AnimationService.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace platform {

namespace {
// PlayingClipName returns a reference, so the empty name needs storage that outlives the call.
const std::string kNone;
}

ClipPlayer::ClipPlayer(std::vector<std::shared_ptr<const AnimationClip>> clips) {
  for (auto& clip : clips) AddClip(std::move(clip));
}

// A replacement takes the old clip's slot, so the default clip keeps its place at the front. Null
// clips are ignored.
void ClipPlayer::AddClip(std::shared_ptr<const AnimationClip> clip) {
  if (!clip) return;
  for (auto& existing : m_clips) {
    if (existing->name == clip->name) {
      existing = std::move(clip);
      return;
    }
  }
  m_clips.push_back(std::move(clip));
}

const AnimationClip* ClipPlayer::Find(std::string_view name) const {
  for (const auto& clip : m_clips) {
    if (clip->name == name) return clip.get();
  }
  return nullptr;
}

bool ClipPlayer::Play() {
  if (m_clips.empty()) return false;
  return Play(m_clips.front()->name);
}

// Playing the clip that is already running restarts it, and its events at time 0 can fire again.
bool ClipPlayer::Play(std::string_view name) {
  for (const auto& clip : m_clips) {
    if (clip->name == name) {
      m_playing = clip;
      m_time = 0.0;
      m_fresh = true;
      return true;
    }
  }
  GetWorld().GetLog().Warning("ClipPlayer on '" + GetGameObject().Name() + "': no clip '" + std::string(name) +
                              "'; Play ignored");
  return false;
}

void ClipPlayer::Stop() {
  m_playing.reset();
  m_time = 0.0;
}

const std::string& ClipPlayer::PlayingClipName() const { return m_playing ? m_playing->name : kNone; }

void ClipPlayer::OnEnable() {
  GetWorld().Service<AnimationService>().Register(*this);
  if (m_playAutomatically) Play();
}

void ClipPlayer::OnDisable() {
  GetWorld().Service<AnimationService>().Unregister(*this);
  Stop();
}

void ClipPlayer::Evaluate(float deltaSeconds) {
  if (!m_playing) return;
  // Held so that a listener that plays another clip cannot free the one being evaluated.
  const std::shared_ptr<const AnimationClip> clip = m_playing;
  const double from = m_time / clip->length;
  // The time never drops below zero, even with a negative speed. It is not wrapped for a looping
  // clip, so the normalized time can grow past 1.
  m_time = std::max(0.0, m_time + static_cast<double>(deltaSeconds) * m_speed);
  const double to = m_time / clip->length;
  const bool inclusive = m_fresh;
  m_fresh = false;
  const bool finished = !clip->loop && to >= 1.0;
  // For a 2-second clip at 1.9 s, a step of 0.2 s goes from 0.95 to 1.05 and ends it. Stopping
  // before the events lets a listener start another clip without having it stopped here.
  if (finished) Stop();

  // Events are gathered before any listener runs, so a callback cannot disturb the walk over the
  // clip.
  std::vector<const AnimationEvent*> events;
  clip->ForEachEventCrossed(from, to, inclusive, [&events](const AnimationEvent& e) { events.push_back(&e); });
  if (events.empty()) return;
  const auto listeners = GetGameObject().GetComponents<AnimationEventListener>();
  for (const AnimationEvent* e : events) {
    for (AnimationEventListener* listener : listeners) {
      // Checked again for each event, since an earlier callback may have disabled the component. A
      // listener that is not a Component is always called.
      const auto* component = dynamic_cast<const Component*>(listener);
      if (component && !component->IsActiveAndEnabled()) continue;
      listener->OnAnimationEvent(*e);
    }
  }
}

}  // namespace platform
