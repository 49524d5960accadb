/*
 * Instantiates the template while the spawner itself is being created, then passes the input mode
 * on to the new character. Nested spawners share one world-wide stack: each pushes its template
 * before instantiating and pops it afterwards, so a spawner that wakes in between can see what is
 * already being made.
 */
#include "character/CharacterSpawner.h"

#include <algorithm>
#include <vector>

#include "character/CharacterInputManager.h"
#include "platform/content/Resources.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace game {

namespace {
// The templates being created by spawners right now, outermost first: a spawner inside one of
// them that names it again would create it for ever.
struct SpawnsInProgress final : platform::WorldService {
  std::vector<const platform::Template*> templates;
};
}  // namespace

void CharacterSpawner::Awake() {
  if (!m_Template) {
    GetWorld().GetLog().Error("CharacterSpawner on '" + GetGameObject().Name() + "' has no m_Template to create.");
    return;
  }
  auto& inProgress = GetWorld().Service<SpawnsInProgress>();
  const platform::Template* wanted = m_Template.Get();
  // The whole stack is searched, not just its top: with A creating B and B creating A, the second
  // A is refused.
  if (std::find(inProgress.templates.begin(), inProgress.templates.end(), wanted) != inProgress.templates.end()) {
    GetWorld().GetLog().Error("CharacterSpawner on '" + GetGameObject().Name() + "' would create \"" + wanted->Name() +
                              "\" inside itself (a template that spawns itself, directly or through others); not created.");
    return;
  }
  const platform::Transform& here = GetTransform();
  inProgress.templates.push_back(wanted);
  auto made = GetWorld().Service<platform::Resources>().Instantiate(m_Template, nullptr, here.Position(), here.Rotation());
  // Popped before the result is checked, so a failed creation doesn't leave an entry that blocks
  // this template later.
  GetWorld().Service<SpawnsInProgress>().templates.pop_back();
  if (!made) {
    GetWorld().GetLog().Error("CharacterSpawner: " + made.Message());
    return;
  }
  m_Spawned = made.Value();
  if (auto* input = made.Value()->GetComponent<CharacterInputManager>()) input->manualUpdate = m_ManualUpdate;
}

}  // namespace game
