/*
 * Builds one button per entry and passes its scene to the ChangeLevel beside it. The work happens
 * in Awake because ChangeLevel reads its bindings in Start.
 */
#include "screens/MenuEntries.h"

#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/ChangeLevel.h"

namespace game {

void MenuEntries::Awake() {
  if (!m_ButtonTemplate) {
    GetWorld().GetLog().Error("MenuEntries on '" + GetGameObject().Name() + "' has no m_ButtonTemplate to make its buttons from.");
    return;
  }
  for (size_t i = 0; i < m_Entries.size(); ++i) MakeButton(m_Entries[i], static_cast<int>(i));
}

void MenuEntries::MakeButton(const Entry& entry, int index) {
  auto made = GetWorld().Service<platform::Resources>().Instantiate(m_ButtonTemplate, &GetTransform());
  // A failure skips this entry alone. Later buttons keep their index, so its place in the stack
  // stays empty.
  if (!made) {
    GetWorld().GetLog().Error("MenuEntries: " + made.Message());
    return;
  }
  platform::GameObject& button = *made.Value();
  button.SetName(entry.name);
  if (auto* rect = button.GetComponent<platform::ui::RectTransform>()) {
    // Hung from the top middle of the list's rectangle, one below the other.
    rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect->SetPivot({0.5f, 0.5f});
    // The half step puts the first centre half a spacing below the top edge: with 120, index 0
    // lands at -60 and index 1 at -180.
    rect->SetAnchoredPosition({0.0f, -m_Spacing * (0.5f + static_cast<float>(index))});
  }
  if (auto* image = button.GetComponent<platform::ui::Image>()) image->SetColor(entry.color);
  if (auto* text = button.GetComponentInChildren<platform::ui::Text>()) text->SetText(entry.label);
  auto* clickable = button.GetComponent<platform::ui::Button>();
  auto* level = GetGameObject().GetComponent<ChangeLevel>();
  // Checked after the look is set, so an entry that fails here keeps its button but gets no
  // binding.
  if (!clickable || !level) {
    GetWorld().GetLog().Error("MenuEntries: '" + entry.name + "' needs a Button in its template and a ChangeLevel beside the list");
    return;
  }
  level->bindings.push_back({clickable, entry.scene});
}

}  // namespace game
