#include "app/GameRunner.h"

#include <cstdio>
#include <filesystem>

#include "app/ContentChecks.h"
#include "app/GameSetup.h"
#include "app/PlayScript.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"
#include "platform/settings/SettingsStore.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
/// Frames a headless run lasts when neither --frames nor a play script bounds it.
constexpr int kDefaultHeadlessFrames = 600;
constexpr const char* kDefaultScene = "Main";
/// The headless demo: plays this script when the program is given nothing else to do.
constexpr const char* kDemoScript = "plays/demo.json";

int Validate(platform::World& world) {
  const ContentReport report = CheckAllContent(world);
  for (const std::string& warning : report.warnings) std::printf("warning: %s\n", warning.c_str());
  for (const std::string& problem : report.problems) std::printf("error: %s\n", problem.c_str());
  std::printf("%zu files checked, %zu problems, %zu warnings\n", report.filesChecked, report.problems.size(),
              report.warnings.size());
  return report.problems.empty() ? 0 : 1;
}

platform::Result<void> OpenSettings(platform::World& world, const Options& options) {
  const fs::path dir = options.dataDir.empty() ? platform::SettingsStore::DefaultDataDirectory() : fs::path(options.dataDir);
  return world.Service<platform::SettingsStore>().Open(dir / "settings.json");
}

}  // namespace

int RunGame(const Options& options) {
  platform::World world({.seed = options.seed});
  auto& log = world.GetLog();
  // A play run's output is its log, on stdout; otherwise the log goes to stderr.
  const bool playing = !options.playScript.empty();
  if (playing) {
    log.SetListener([](const platform::LogEntry& e) {
      std::printf("[%s] %s\n", platform::ToString(e.level), e.text.c_str());
      std::fflush(stdout);
    });
  } else {
    log.SetEcho(true);
  }

  if (auto prepared = PrepareWorld(world, options.contentDir); !prepared) {
    std::fprintf(stderr, "hakoniwa: %s\n", prepared.Message().c_str());
    return 1;
  }
  if (options.validate) return Validate(world);
  if (!options.screenshot.empty()) {
    std::fprintf(stderr, "hakoniwa: --screenshot needs the renderer, which this build does not have yet\n");
    return 1;
  }
  if (auto settings = OpenSettings(world, options); !settings) {
    std::fprintf(stderr, "hakoniwa: %s\n", settings.Message().c_str());
    return 1;
  }

  std::optional<PlayScript> script;
  std::string scriptPath = options.playScript;
  if (scriptPath.empty() && !options.frames) {
    const fs::path demo = fs::path(options.contentDir) / kDemoScript;
    if (fs::exists(demo)) scriptPath = demo.string();
  }
  if (!scriptPath.empty()) {
    auto loaded = LoadPlayScript(scriptPath);
    if (!loaded) {
      std::fprintf(stderr, "hakoniwa: %s\n", loaded.Message().c_str());
      return 1;
    }
    script = std::move(loaded.Value());
  }

  std::string scene = options.scene;
  if (scene.empty() && script) scene = script->scene;
  if (scene.empty()) scene = kDefaultScene;
  if (!options.headless) {
    std::fprintf(stderr, "hakoniwa: this build has no window yet; running headless\n");
  }
  if (auto loaded = world.LoadSceneNow(scene); !loaded) {
    std::fprintf(stderr, "hakoniwa: scene '%s' could not be loaded: %s\n", scene.c_str(), loaded.Message().c_str());
    return 1;
  }

  if (script) {
    auto result = RunPlayScript(world, *script, kFrameSeconds);
    if (!result) {
      std::printf("FAILED %s\n", result.Message().c_str());
      return 1;
    }
    std::printf("PASSED %s (%zu steps, %lld frames)\n", script->file.c_str(), script->steps.size(),
                static_cast<long long>(world.GetTime().FrameCount()));
    if (options.frames) world.StepFrames(*options.frames, kFrameSeconds);
    return 0;
  }
  world.StepFrames(options.frames.value_or(kDefaultHeadlessFrames), kFrameSeconds);
  return 0;
}

}  // namespace app
