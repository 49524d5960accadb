#include "app/DebugOverlay.h"

#include <cstdint>

#include <typeindex>

#include "character/ThirdPersonAbility.h"
#include "character/ThirdPersonSystem.h"
#include "platform/animation/Animator.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/World.h"
#include "stage/IngameManager.h"
#include "stage/ItemObject.h"

namespace app {

namespace {

// The active ability by its content name ("ClimbingAbility"), "-" when none is active.
std::string ActiveAbilityName(platform::World& world, const platform::GameObject* player) {
  if (!player) return "- (no object tagged Player)";
  const auto* system = player->GetComponentInChildren<game::ThirdPersonSystem>();
  if (!system) return "- (no character system)";
  const game::ThirdPersonAbility* ability = system->ActiveAbility();
  if (!ability) return "-";
  const platform::ComponentType* type =
      world.Service<platform::ComponentRegistry>().Find(std::type_index(typeid(*ability)));
  return type ? type->Name() : std::string("(unregistered ability)");
}

}  // namespace

std::string FlagBits(int32_t flags) {
  const auto bits = static_cast<uint32_t>(flags);
  std::string out;
  for (int bit = 31; bit >= 0; --bit) {
    out += ((bits >> bit) & 1u) ? '1' : '0';
    if (bit % 4 == 0 && bit > 0) out += ' ';
  }
  return out;
}

std::vector<std::string> DebugOverlayLines(platform::World& world) {
  std::vector<std::string> lines;
  lines.push_back("scene " + world.ActiveSceneName() + "  frame " + std::to_string(world.GetTime().FrameCount()));

  if (auto* manager = world.FindObjectOfType<game::IngameManager>(true)) {
    lines.push_back("stage " + std::to_string(manager->CurrentStageId().Value()) + "  status " +
                    game::IngameManager::ToString(manager->Status.Value()));
    lines.push_back("flags " + FlagBits(manager->Flags().Value()));
    std::string slots = "slots";
    const auto& items = manager->GetItemList();
    for (size_t i = 0; i < items.Count(); ++i) {
      const game::ItemObject* item = items[i].Get();
      slots += "  " + std::to_string(i + 1) + ":" +
               (item ? std::to_string(item->Id()) + " " + item->GetGameObject().Name() : std::string("-"));
    }
    lines.push_back(slots);
  } else {
    lines.push_back("no stage state in this scene");
  }

  platform::GameObject* player = world.FindWithTag("Player");
  lines.push_back("ability " + ActiveAbilityName(world, player));
  if (auto* animator = player ? player->GetComponentInChildren<platform::Animator>() : nullptr) {
    const std::string& state = animator->CurrentStateName(0);
    lines.push_back("animation L0 " + (state.empty() ? std::string("-") : state));
  } else {
    lines.push_back("animation L0 -");
  }
  return lines;
}

}  // namespace app
