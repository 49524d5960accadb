/*
 * Gets a World ready to load scenes. RegisterAll fills the World's ComponentRegistry and Resources
 * with the types of the engine and the game. PrepareWorld calls it first, then connects pointer
 * hits to the physics scene, sets the content folder and loads the key map. Types come before
 * content, because whatever is loaded later is built from what was registered. A failure comes
 * back as a Result with a message, and the World is then only partly prepared.
 */
#include "app/GameSetup.h"

#include "arena/ArenaContent.h"
#include "character/CharacterContent.h"
#include "climbing/ClimbingContent.h"
#include "platform/animation/AnimationContent.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioContent.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/graphics/SceneGraphicsContent.h"
#include "platform/graphics/Camera.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputContent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsContent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiContent.h"
#include "platform/ui/UiService.h"
#include "screens/ScreensContent.h"
#include "screens/playback/AnimationSetBool.h"
#include "screens/behaviours/BehavioursContent.h"
#include "stage/StageContent.h"

namespace app {
namespace {

// Taps that hit no UI graphic go into the scene through the main camera: the nearest solid
// collider on the ray takes them. Trigger volumes (hint areas, damage zones) are passed
// through, so a volume around a stage object never swallows the taps meant for the object.
void InstallWorldRaycaster(platform::World& world) {
  auto& ui = world.Service<platform::ui::UiService>();
  // The lambda is stored and called later, so it keeps references to the World and its UiService.
  // The camera, screen size and physics world are looked up afresh on each call, which keeps it
  // valid across scene changes.
  ui.SetWorldRaycaster([&world, &ui](const platform::Vec2& screenPoint) -> std::optional<platform::ui::PointerHit> {
    const platform::Camera* camera = platform::Camera::Main(world);
    if (!camera) return std::nullopt;
    const platform::Ray ray = platform::ScreenPointToRay(*camera, screenPoint, ui.ScreenSize());
    const platform::Vec3 eye = camera->GetTransform().Position();
    // The far clip distance is measured from the eye but the ray starts at its own origin, so the
    // gap is taken off: with a far clip of 100 and an origin 0.3 from the eye, the ray reaches
    // 99.7. The hit's distance below is measured from the eye too.
    const float reach = camera->m_FarClip - platform::math::Distance(eye, ray.origin);
    auto hit = world.Service<platform::PhysicsWorld>().Raycast(ray.origin, ray.direction, reach, platform::kAllLayers,
                                                               platform::QueryTriggerInteraction::Ignore);
    if (!hit || !hit->collider) return std::nullopt;
    // The collider's own object: the dispatcher walks up from it to the nearest handler.
    return platform::ui::PointerHit{hit->collider->GetGameObject(), hit->point, platform::math::Distance(eye, hit->point)};
  });
}

}  // namespace

void RegisterAll(platform::World& world) {
  auto& registry = world.Service<platform::ComponentRegistry>();
  auto& resources = world.Service<platform::Resources>();
  platform::ui::RegisterUiContent(registry, resources);
  platform::RegisterAnimationContent(registry, resources);
  platform::RegisterPhysicsContent(registry);
  platform::RegisterInputContent(registry);
  game::RegisterCharacterComponents(registry);
  game::RegisterClimbingComponents(registry);
  game::RegisterStageComponents(registry);
  game::RegisterScreensComponents(registry);
  game::RegisterBehaviourComponents(registry);
  platform::RegisterSceneGraphics(registry, resources);
  platform::RegisterAudioContent(registry, resources);
  game::RegisterArenaComponents(registry);
  game::AnimationSetBool::Register(world);
}

platform::Result<void> PrepareWorld(platform::World& world, const std::filesystem::path& contentDir,
                                    std::shared_ptr<platform::AssetLibrary> library) {
  std::error_code ec;
  // The error_code overload reports a missing or unreadable path as false instead of throwing, and
  // the check runs before the World is touched.
  if (!std::filesystem::is_directory(contentDir, ec)) {
    return platform::MakeError("content folder '" + contentDir.string() + "' does not exist");
  }
  RegisterAll(world);
  InstallWorldRaycaster(world);
  auto& resources = world.Service<platform::Resources>();
  resources.SetContentRoot(contentDir);
  resources.InstallSceneLoader();
  // Without a library nothing is preloaded. The preload comes after RegisterAll and SetContentRoot
  // because it needs both the registered resource types and the folder.
  if (library) {
    resources.UseLibrary(std::move(library));
    resources.Preload<platform::AnimatorController>("Controllers");
  }
  auto keymap = world.Service<platform::Input>().LoadKeyMap(contentDir / "input" / "keymap.json");
  if (!keymap) return platform::MakeError(keymap.Message());
  return {};
}

}  // namespace app
