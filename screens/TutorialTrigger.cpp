#include "screens/TutorialTrigger.h"

#include "platform/physics/Collider.h"

namespace game {
namespace {

bool IsPlayer(const platform::Collider& collider) {
  return collider.GetGameObject().CompareTag(TutorialTrigger::kPlayerTag);
}

}  // namespace

void TutorialTrigger::OnTriggerEnter(platform::Collider& other) {
  if (!IsPlayer(other)) return;
  ShowHint(true);
  enterTrigger = true;
  // The physics world reports an enter alone in the step the pair first touches (stays come
  // from the next step on); counting it as a stay keeps the next step's vanish check from
  // hiding the hint of a character that has only just walked in.
  stays = true;
}

void TutorialTrigger::OnTriggerStay(platform::Collider& other) {
  if (IsPlayer(other)) stays = true;
}

void TutorialTrigger::OnTriggerExit(platform::Collider& other) {
  if (!IsPlayer(other)) return;
  ShowHint(false);
  enterTrigger = false;
}

void TutorialTrigger::FixedUpdate() {
  // No stay since the last step although the hint is up: the character vanished without an
  // exit reaching us (switched off, or no longer tagged as the player).
  if (!stays && enterTrigger) {
    ShowHint(false);
    enterTrigger = false;
  }
  stays = false;
}

void TutorialTrigger::ShowHint(bool show) {
  if (platform::GameObject* hint = tutorialReference.Get()) hint->SetActive(show);
}

}  // namespace game
