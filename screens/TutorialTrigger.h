#pragma once
// TutorialTrigger: on a trigger volume of a stage. Shows a hint object while the player's
// character stands in the volume and hides it when the character leaves, or when it vanishes
// from the volume without leaving (deactivated, or no longer the player).

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/physics/TriggerListener.h"

namespace game {

class TutorialTrigger : public platform::Behaviour, public platform::TriggerListener {
 public:
  static constexpr const char* kPlayerTag = "Player";

  /// The hint shown while the character is inside.
  platform::Ref<platform::GameObject> tutorialReference;
  /// A player collider was reported inside during the last physics step (not content).
  bool stays = false;
  /// The hint was shown by an enter and not yet hidden (not content).
  bool enterTrigger = false;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerStay(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 protected:
  /// Runs each physics step before that step's trigger notifications.
  void FixedUpdate() override;

 private:
  void ShowHint(bool show);
};

}  // namespace game
