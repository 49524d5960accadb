/*
 * Connects animation assets and components to the content system. Two resource loaders turn a name
 * into a JSON file and then into a shared object, and the property tables let content set the
 * fields of the two playback components. Small adapters translate between the resource handles
 * that content uses and what the components accept, so a named controller ends in SetController
 * and a clip list in one AddClip call per clip. A loader passes on the first error it meets, from
 * finding the file or from parsing it.
 */
#include "platform/animation/AnimationContent.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"

namespace platform {

struct AnimationClipList {
  std::vector<std::shared_ptr<const AnimationClip>> clips;
};

namespace {

// The Animator keeps a shared controller; content names it as a resource.
Resource<AnimatorController> ControllerOf(const Animator& animator) {
  // Without a controller the handle gets an empty name and a null pointer.
  return Resource<AnimatorController>(animator.Controller() ? animator.Controller()->Name() : "",
                                      animator.Controller());
}
void SetControllerOf(Animator& animator, Resource<AnimatorController> controller) {
  animator.SetController(controller.Shared());
}

// Yields an empty handle whatever the player holds, so a list set through this property cannot be
// read back from it.
Resource<AnimationClipList> ClipsOf(const ClipPlayer&) { return {}; }
// Adds the clips in list order and removes nothing first; an empty handle leaves the player as it
// is.
void SetClipsOf(ClipPlayer& player, Resource<AnimationClipList> list) {
  if (!list) return;
  for (const auto& clip : list->clips) player.AddClip(clip);
}

}  // namespace

void RegisterAnimationContent(ComponentRegistry& r, Resources& resources) {
  resources.RegisterLoader<AnimatorController>(
      "animator controller",
      [](Resources& res, const std::string& name) -> Result<std::shared_ptr<const AnimatorController>> {
        auto file = res.ResourceFile(name, ".json");
        if (!file) return file.GetError();
        auto loaded = AnimatorController::Load(*file);
        if (!loaded) return loaded.GetError();
        return loaded.Value();
      },
      true);
  resources.RegisterLoader<AnimationClipList>(
      "clip list", [](Resources& res, const std::string& name) -> Result<std::shared_ptr<const AnimationClipList>> {
        auto file = res.ResourceFile(name, ".json");
        if (!file) return file.GetError();
        auto loaded = AnimationClip::LoadList(*file);
        if (!loaded) return loaded.GetError();
        auto list = std::make_shared<AnimationClipList>();
        // Only the vector changes hands here; the clips in it are already shared.
        list->clips = std::move(loaded.Value());
        return std::shared_ptr<const AnimationClipList>(std::move(list));
      },
      true);

  r.RegisterEnum<AnimatorUpdateMode>("AnimatorUpdateMode",
                                     {{"Normal", AnimatorUpdateMode::Normal},
                                      {"AnimatePhysics", AnimatorUpdateMode::AnimatePhysics},
                                      {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
  r.RegisterComponent<Animator>()
      .Property("controller", &ControllerOf, &SetControllerOf)
      .Property("updateMode", &Animator::UpdateMode, &Animator::SetUpdateMode)
      .Property("applyRootMotion", &Animator::ApplyRootMotion, &Animator::SetApplyRootMotion)
      .Property("speed", &Animator::Speed, &Animator::SetSpeed)
      .Property("keepStateOnDisable", &Animator::KeepStateOnDisable, &Animator::SetKeepStateOnDisable);
  r.RegisterComponent<ClipPlayer>("Animation")
      .Property("clips", &ClipsOf, &SetClipsOf)
      .Property("playAutomatically", &ClipPlayer::PlayAutomatically, &ClipPlayer::SetPlayAutomatically);
}

}  // namespace platform
