#pragma once
// ClipPlayer: the simple clip player. It holds a set of named clips and plays one at a time
// from its start: a clip that does not loop stops at its end (IsPlaying turns false), a
// looping one runs until stopped. Clip events reach AnimationEventListener components on the
// same object. No states, parameters or transitions: a fish tank's swim, a door's swing.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Component.h"

namespace platform {

class ClipPlayer final : public Component {
 public:
  explicit ClipPlayer(std::vector<std::shared_ptr<const AnimationClip>> clips = {});

  /// Add or replace (by name) a clip. The first clip added is the default clip.
  void AddClip(std::shared_ptr<const AnimationClip> clip);
  bool HasClip(std::string_view name) const { return Find(name) != nullptr; }
  const std::vector<std::shared_ptr<const AnimationClip>>& Clips() const { return m_clips; }

  /// Play the default clip each time the player is enabled (on by default).
  bool PlayAutomatically() const { return m_playAutomatically; }
  void SetPlayAutomatically(bool play) { m_playAutomatically = play; }

  /// Start the default clip from its beginning; false when there is none.
  bool Play();
  /// Start the named clip from its beginning. An unknown name logs a warning naming the clip
  /// and changes nothing; the call then returns false.
  bool Play(std::string_view name);
  void Stop();

  bool IsPlaying() const { return m_playing != nullptr; }
  bool IsPlaying(std::string_view name) const { return m_playing && m_playing->name == name; }
  /// Name of the clip playing, "" when stopped.
  const std::string& PlayingClipName() const;
  /// Seconds into the playing clip (0 when stopped).
  double Time() const { return m_time; }

  /// Multiplies the playing time.
  float Speed() const { return m_speed; }
  void SetSpeed(float speed) { m_speed = speed; }
  /// Advance with real time whatever the time scale.
  bool UnscaledTime() const { return m_unscaledTime; }
  void SetUnscaledTime(bool unscaled) { m_unscaledTime = unscaled; }

  /// Advance by `deltaSeconds` now (the AnimationService calls this each frame).
  void Evaluate(float deltaSeconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  const AnimationClip* Find(std::string_view name) const;

  std::vector<std::shared_ptr<const AnimationClip>> m_clips;
  std::shared_ptr<const AnimationClip> m_playing;
  double m_time = 0.0;
  bool m_fresh = true;  // nothing played yet of the current clip: an event at 0 still fires
  float m_speed = 1.0f;
  bool m_playAutomatically = true;
  bool m_unscaledTime = false;
};

}  // namespace platform
