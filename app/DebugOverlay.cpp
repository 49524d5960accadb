/*
 * Builds the text lines of a readout from the live World, afresh on each call and with nothing
 * kept in between. DebugOverlayLines writes the scene and frame, then the stage state if a manager
 * is found, and passes the same vector on to CharacterLines, which appends the player's part.
 * Missing pieces become a placeholder or drop their line, so the count of lines varies and a
 * line's index does not tell what it shows.
 */
#include "app/DebugOverlay.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/BodyExpectations.h"
#include "character/Health.h"
#include "character/ThirdPersonSystem.h"
#include "platform/animation/Animator.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/World.h"
#include "stage/IngameManager.h"
#include "stage/ItemObject.h"

namespace app {

namespace {

std::string Vector(const char* label, const platform::Vec3& v) {
  // snprintf cuts a text that would pass 96 bytes and still terminates it, so huge coordinates
  // lose digits rather than overrun the buffer.
  char text[96];
  std::snprintf(text, sizeof(text), "%s %.2f %.2f %.2f", label, v.x, v.y, v.z);
  return text;
}

// The character's body: where it is and how fast it goes, whether it stands on ground, what
// it does (ability, the state of every animator layer), its capsule height and health.
void CharacterLines(platform::World& world, std::vector<std::string>& lines) {
  const platform::GameObject* player = world.FindWithTag("Player");
  if (!player) {
    lines.push_back("ability - (no object tagged Player)");
    return;
  }
  lines.push_back(Vector("position", player->GetTransform().Position()));
  if (const auto* body = player->GetComponent<platform::Rigidbody>()) lines.push_back(Vector("velocity", body->Velocity()));
  if (const auto* system = player->GetComponentInChildren<game::ThirdPersonSystem>()) {
    lines.push_back("ability " + ActiveAbilityTypeName(world, *system) + "  grounded " +
                    (system->IsGrounded ? "yes" : "no"));
  } else {
    lines.push_back("ability - (no character system)");
  }
  if (const auto* animator = player->GetComponentInChildren<platform::Animator>()) {
    for (int layer = 0; layer < animator->LayerCount(); ++layer) {
      const std::string& state = animator->CurrentStateName(layer);
      lines.push_back("animation L" + std::to_string(layer) + " " + (state.empty() ? std::string("-") : state));
    }
  }
  char text[96];
  const auto* capsule = player->GetComponent<platform::CapsuleCollider>();
  const auto* health = player->GetComponentInChildren<game::Health>();
  // The string made by to_string lives until the end of this whole statement, so its c_str() must
  // be used inside the call and not stored in a pointer first. A missing capsule prints 0.00.
  std::snprintf(text, sizeof(text), "capsule %.2f  health %s", capsule ? capsule->Height() : 0.0f,
                health ? std::to_string(static_cast<int>(std::lround(health->HealthValue()))).c_str() : "-");
  lines.push_back(text);
}

}  // namespace

std::string FlagBits(int32_t flags) {
  // Unsigned, so that the shift brings in zeros for a negative set too; -1 gives eight groups of
  // 1111.
  const auto bits = static_cast<uint32_t>(flags);
  std::string out;
  for (int bit = 31; bit >= 0; --bit) {
    out += ((bits >> bit) & 1u) ? '1' : '0';
    // A space follows bits 28, 24 and so on down to 4; bit 0 is left out so the text has no
    // trailing space.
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
    // Slots are shown from 1 while the list counts from 0; an empty slot keeps its place as "-".
    for (size_t i = 0; i < items.Count(); ++i) {
      const game::ItemObject* item = items[i].Get();
      slots += "  " + std::to_string(i + 1) + ":" +
               (item ? std::to_string(item->Id()) + " " + item->GetGameObject().Name() : std::string("-"));
    }
    lines.push_back(slots);
  } else {
    lines.push_back("no stage state in this scene");
  }

  CharacterLines(world, lines);
  return lines;
}

}  // namespace app
