// Fuzzes the content loader. The first byte picks what the rest is read as: a scene (parsed,
// built, woken and run for a few frames), a template (the same, with one root), a controller
// asset, a clip list or a key map. Names in the input resolve against the shipped content.

#include "fuzz/Harness.h"

#include "app/GameSetup.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/AssetReader.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentBuilder.h"
#include "platform/content/ContentParser.h"
#include "platform/content/Resources.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/input/KeyMap.h"

namespace {

enum class Kind : uint8_t { Scene, Template, Controller, Clips, KeyMap, Count };

void BuildAndRun(const std::string& text, bool singleRoot) {
  platform::World world;
  app::RegisterAll(world);
  auto& resources = world.Service<platform::Resources>();
  resources.SetContentRoot(HAKONIWA_CONTENT_DIR);
  platform::ParseContext ctx(singleRoot ? "resources/Fuzz.json" : "scenes/Fuzz.json", &resources);
  auto document = platform::ParseJsonText(text, ctx);
  if (!document) return;
  auto tree = platform::ContentParser(world.Service<platform::ComponentRegistry>(), ctx).Parse(*document, singleRoot);
  if (!tree) {
    if (ctx.Problems().empty()) fuzz::Broken();  // refused without saying why
    return;
  }
  std::vector<platform::Ref<platform::GameObject>> roots;
  for (platform::GameObject* root : platform::BuildContentTree(world, *tree, nullptr)) roots.emplace_back(root);
  for (const auto& root : roots) {
    if (platform::GameObject* go = root.Get()) world.ActivateTree(*go);
  }
  world.StepFrames(3, 1.0f / 60.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto kind = static_cast<Kind>(data[0] % static_cast<uint8_t>(Kind::Count));
  const std::string text = fuzz::Text(data + 1, size - 1);
  switch (kind) {
    case Kind::Scene: BuildAndRun(text, false); break;
    case Kind::Template: BuildAndRun(text, true); break;
    case Kind::Controller: (void)platform::AnimatorController::Parse(text, "fuzz.json"); break;
    case Kind::Clips:
      if (auto json = platform::AssetReader::ParseText(text, "fuzz.json")) {
        (void)platform::AnimationClip::ListFromJson(*json, "fuzz.json");
      }
      break;
    case Kind::KeyMap: (void)platform::ParseKeyMap(text, "fuzz.json"); break;
    case Kind::Count: break;
  }
  return 0;
}
