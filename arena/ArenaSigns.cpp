#include "arena/ArenaSigns.h"

#include <algorithm>

#include "arena/ArenaCommon.h"
#include "arena/gameManage.h"
#include "arena/name.h"
#include "arena/playerControl.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

// The sign grows in from this scale over the first kPopSeconds, and fades over its last
// kFadeSeconds.
constexpr float kPopScale = 1.5f;
constexpr float kPopSeconds = 0.2f;
constexpr float kFadeSeconds = 0.5f;

}  // namespace

template <class T>
T* ArenaSigns::Tagged<T>::Get(platform::World& world, const char* tag) {
  // The object is still the lookup's answer when it is first in its tag's list, active and
  // tagged so; its T is when no component came or went on it and that one is not going.
  platform::GameObject* held = object.Get();
  if (held && held->TagOrder() == 0 && held->ActiveInHierarchy() && held->CompareTag(tag) &&
      held->ComponentsVersion() == componentsVersion) {
    T* found = component.Get();
    if (found && !found->IsDestroyRequested()) return found;
  }
  platform::GameObject* first = world.FindWithTag(tag);
  T* found = first ? first->GetComponent<T>() : nullptr;
  object = first;
  component = found;
  componentsVersion = first ? first->ComponentsVersion() : 0;
  return found;
}

void ArenaSigns::Start() {
  if (platform::GameObject* sign = levelUpSign.Get()) sign->SetActive(false);
  if (const playerControl* player = m_player.Get(GetWorld(), arena::kTagPlayer)) ShowLevel(player->scoreLevel);
}

void ArenaSigns::Update() {
  platform::World& world = GetWorld();
  if (const playerControl* player = m_player.Get(world, arena::kTagPlayer)) {
    if (player->scoreLevel != m_level) {
      const bool rose = m_level >= 0 && player->scoreLevel > m_level;
      ShowLevel(player->scoreLevel);
      if (rose && levelUpSign) m_signAge = 0.0f;
    }
    if (player->gameOverDO && !m_eatenShown) ShowEaten();
  }
  AnimateSign();
  if (!m_endShown) {
    const gameManage* match = m_match.Get(world, arena::kTagManager);
    if (match && match->gameOverDO) ShowEnd();
  }
}

void ArenaSigns::ShowLevel(int level) {
  m_level = level;
  if (platform::ui::Text* text = levelText.Get()) text->SetText("Lv." + std::to_string(level + 1));
}

void ArenaSigns::AnimateSign() {
  platform::GameObject* sign = levelUpSign.Get();
  if (!sign || m_signAge < 0.0f) return;
  if (m_signAge >= signSeconds) {
    sign->SetActive(false);
    m_signAge = -1.0f;
    return;
  }
  sign->SetActive(true);
  const float pop = std::clamp(m_signAge / kPopSeconds, 0.0f, 1.0f);
  sign->GetTransform().SetLocalScale(platform::Vec3(kPopScale + (1.0f - kPopScale) * pop));
  if (auto* group = sign->GetComponent<platform::ui::CanvasGroup>()) {
    group->SetAlpha(std::clamp((signSeconds - m_signAge) / kFadeSeconds, 0.0f, 1.0f));
  }
  m_signAge += GetWorld().GetTime().DeltaTime();
}

void ArenaSigns::ShowEaten() {
  m_eatenShown = true;
  platform::World& world = GetWorld();
  platform::GameObject* player = world.FindWithTag(arena::kTagPlayer);
  if (!player) return;
  // The creature is swallowed: it and its label leave the view (it stays in the scene).
  if (auto* body = player->GetComponent<platform::MeshRenderer>()) body->SetEnabled(false);
  for (name* label : world.FindObjectsOfType<name>()) {
    if (label->parentObj.Get() == &player->GetTransform()) label->GetGameObject().SetActive(false);
  }
  if (platform::ui::Text* caption = endCaption.Get()) caption->SetText(eatenText);
}

void ArenaSigns::ShowEnd() {
  m_endShown = true;
  if (platform::ui::Text* caption = endCaption.Get(); caption && !m_eatenShown) caption->SetText(timeUpText);
}

}  // namespace game
