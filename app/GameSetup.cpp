#include "app/GameSetup.h"

#include "character/CharacterContent.h"
#include "platform/animation/AnimationContent.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiContent.h"
#include "screens/ScreensContent.h"
#include "stage/StageContent.h"

namespace app {

void RegisterAll(platform::World& world) {
  auto& registry = world.Service<platform::ComponentRegistry>();
  auto& resources = world.Service<platform::Resources>();
  platform::ui::RegisterUiContent(registry, resources);
  platform::RegisterAnimationContent(registry, resources);
  game::RegisterCharacterComponents(registry);
  game::RegisterStageComponents(registry);
  game::RegisterScreensComponents(registry);
}

platform::Result<void> PrepareWorld(platform::World& world, const std::filesystem::path& contentDir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(contentDir, ec)) {
    return platform::MakeError("content folder '" + contentDir.string() + "' does not exist");
  }
  RegisterAll(world);
  auto& resources = world.Service<platform::Resources>();
  resources.SetContentRoot(contentDir);
  resources.InstallSceneLoader();
  auto keymap = world.Service<platform::Input>().LoadKeyMap(contentDir / "input" / "keymap.json");
  if (!keymap) return platform::MakeError(keymap.Message());
  return {};
}

}  // namespace app
