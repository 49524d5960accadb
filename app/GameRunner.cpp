#include "app/GameRunner.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/ContentChecks.h"
#include "app/FrameClock.h"
#include "app/GameSetup.h"
#include "app/GameWindow.h"
#include "app/PlayScript.h"
#include "app/StageTools.h"
#include "platform/audio/Audio.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/audio/WavRecordingBackend.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"
#include "platform/settings/SettingsStore.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
/// A browser page must hand control back after each frame, so nothing runs frames in one go there.
#ifdef __EMSCRIPTEN__
constexpr bool kFramesHandBack = true;
#else
constexpr bool kFramesHandBack = false;
#endif
/// Frames a headless run lasts when neither --frames nor a play script bounds it.
constexpr int kDefaultHeadlessFrames = 600;
constexpr const char* kDefaultScene = "Main";
/// Where a window opens when no scene is named: the menu that leads to the stage game and
/// the arena.
constexpr const char* kDefaultWindowScene = kMenuScene;
/// Frames a --screenshot run renders when --frames does not say.
constexpr int kDefaultScreenshotFrames = 1;
/// Settings key of the font file for texts that name none; empty or absent: the system's
/// Japanese font.
constexpr const char* kFontSetting = "render.fontFile";
/// The headless demo: plays this script when the program is given nothing else to do.
constexpr const char* kDemoScript = "plays/stage1-clear.json";

int Validate(platform::World& world, const Options& options) {
  ContentReport report = CheckAllContent(world);
  if (options.solveStage != 0) CheckStagesClear(options, report);
  for (const std::string& warning : report.warnings) std::printf("warning: %s\n", warning.c_str());
  for (const std::string& problem : report.problems) std::printf("error: %s\n", problem.c_str());
  std::printf("%zu files checked, %zu problems, %zu warnings\n", report.filesChecked, report.problems.size(),
              report.warnings.size());
  return report.problems.empty() ? 0 : 1;
}

/// A play script is a check, not a session: unless --data-dir names a folder it runs on a fresh
/// one of its own, removed when the run ends, so it starts from the same stored state every time
/// and never changes the player's best score or name.
class PlayDataFolder {
 public:
  explicit PlayDataFolder(const Options& options) {
    if (options.playScript.empty() || !options.dataDir.empty()) return;
    m_path = fs::temp_directory_path() / ("hakoniwa-play-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(m_path, ec);
  }
  ~PlayDataFolder() {
    std::error_code ec;
    if (!m_path.empty()) fs::remove_all(m_path, ec);
  }
  PlayDataFolder(const PlayDataFolder&) = delete;
  PlayDataFolder& operator=(const PlayDataFolder&) = delete;

  /// Where the run's settings live: --data-dir, this folder, or the user's data folder.
  fs::path For(const Options& options) const {
    if (!options.dataDir.empty()) return options.dataDir;
    return m_path.empty() ? platform::SettingsStore::DefaultDataDirectory() : m_path;
  }

 private:
  fs::path m_path;
};

platform::Result<void> OpenSettings(platform::World& world, const Options& options, const PlayDataFolder& play) {
  return world.Service<platform::SettingsStore>().Open(play.For(options) / "settings.json");
}

/// Print a play script's outcome; true when it passed.
bool ReportPlay(const platform::World& world, const PlayScript& script, const std::string& failure) {
  if (!failure.empty()) {
    std::printf("FAILED %s\n", failure.c_str());
  } else {
    std::printf("PASSED %s (%zu steps, %lld frames)\n", script.file.c_str(), script.steps.size(),
                static_cast<long long>(world.GetTime().FrameCount()));
  }
  std::fflush(stdout);
  return failure.empty();
}

int WriteScreenshot(const GameWindow& window, const std::string& file) {
  if (auto written = window.WritePng(file); !written) {
    std::fprintf(stderr, "hakoniwa: %s\n", written.Message().c_str());
    return 1;
  }
  std::printf("screenshot written to %s\n", file.c_str());
  return 0;
}

/// Load the first scene and run it: a play script, the interactive window, a screenshot or a
/// headless number of frames. Returns the program's exit code.
int RunScene(platform::World& world, const Options& options, GameWindow* window, bool capture, bool interactive);

}  // namespace

namespace {

/// A play run's output is its log, on stdout; otherwise the log goes to stderr.
void RouteLog(platform::Log& log, bool playing) {
  if (playing) {
    log.SetListener([](const platform::LogEntry& e) {
      std::printf("[%s] %s\n", platform::ToString(e.level), e.text.c_str());
      std::fflush(stdout);
    });
  } else {
    log.SetEcho(true);
  }
}

/// A screenshot is drawn offscreen, with or without a display; otherwise a window opens unless
/// the run is headless. Null with no error: headless, or no display (the run goes on without).
platform::Result<std::unique_ptr<GameWindow>> OpenWindowFor(platform::World& world, const Options& options,
                                                            bool playing, bool capture) {
  if (!capture && options.headless) return std::unique_ptr<GameWindow>();
  const GameWindow::Mode mode = capture ? GameWindow::Mode::Capture
                                : playing ? GameWindow::Mode::Watch
                                          : GameWindow::Mode::Interactive;
  const std::string font = world.Service<platform::SettingsStore>().GetString(kFontSetting);
  auto opened = GameWindow::Open(world, mode, font);
  if (opened) return std::move(opened.Value());
  if (capture) return platform::MakeError("cannot render the screenshot: " + opened.Message());
  std::fprintf(stderr, "hakoniwa: %s; running headless\n", opened.Message().c_str());
  return std::unique_ptr<GameWindow>();
}

/// Sound comes out of a visible window; everything else keeps the recording backend. Either
/// may also be written to a WAV file: the recorder that does it is returned (or null).
platform::WavRecordingBackend* InstallAudio(platform::World& world, const Options& options, bool audible) {
  std::unique_ptr<platform::AudioBackend> backend;
  if (audible) {
    if (auto mixer = platform::MixerAudioBackend::Open()) {
      backend = std::move(mixer.Value());
    } else {
      world.GetLog().Warning("no sound: " + mixer.Message());
    }
  }
  platform::WavRecordingBackend* wav = nullptr;
  if (!options.audioOut.empty()) {
    auto recording = std::make_unique<platform::WavRecordingBackend>(
        std::move(backend), [&world] { return world.GetTime().UnscaledTime(); });
    wav = recording.get();
    backend = std::move(recording);
  }
  if (backend) world.Service<platform::Audio>().SetBackend(std::move(backend));
  return wav;
}

int WriteRecordedSound(platform::WavRecordingBackend& wav, const std::string& file) {
  if (auto written = wav.WriteWav(file); !written) {
    std::fprintf(stderr, "hakoniwa: %s\n", written.Message().c_str());
    return 1;
  }
  std::printf("sound written to %s\n", file.c_str());
  return 0;
}

}  // namespace

int RunGame(const Options& options) {
  if (options.solveStage != 0 && !options.validate) return RunSolve(options);
  if (options.graphStage != 0) return RunGraph(options);
  const PlayDataFolder playData(options);  // outlives the World, whose settings may write on the way out
  platform::World world({.seed = options.seed});
  const bool playing = !options.playScript.empty();
  RouteLog(world.GetLog(), playing);

  // The controllers are read while the content is prepared, not when a stage first needs them.
  if (auto prepared = PrepareWorld(world, options.contentDir, std::make_shared<platform::AssetLibrary>()); !prepared) {
    std::fprintf(stderr, "hakoniwa: %s\n", prepared.Message().c_str());
    return 1;
  }
  if (options.validate) return Validate(world, options);
  if (auto settings = OpenSettings(world, options, playData); !settings) {
    std::fprintf(stderr, "hakoniwa: %s\n", settings.Message().c_str());
    return 1;
  }

  const bool capture = !options.screenshot.empty();
  auto opened = OpenWindowFor(world, options, playing, capture);
  if (!opened) {
    std::fprintf(stderr, "hakoniwa: %s\n", opened.Message().c_str());
    return 1;
  }
  std::unique_ptr<GameWindow> window = std::move(opened.Value());
  const bool interactive = window && !capture && !playing;
  // Fixed-step runs read a wall clock that follows their frames, so a timed match plays the
  // same however fast the frames are computed.
  if (options.clock == ClockMode::Frames || (options.clock == ClockMode::Auto && !interactive)) {
    world.Service<FrameClock>();
  }
  platform::WavRecordingBackend* wav = InstallAudio(world, options, window && !capture);
  const int code = RunScene(world, options, window.get(), capture, interactive);
  if (wav && WriteRecordedSound(*wav, options.audioOut) != 0) return 1;
  return code;
}

namespace {

int RunScene(platform::World& world, const Options& options, GameWindow* window, bool capture, bool interactive) {
  std::optional<PlayScript> script;
  std::string scriptPath = options.playScript;
  if (scriptPath.empty() && !options.frames && !window) {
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
  if (scene.empty()) scene = window ? kDefaultWindowScene : kDefaultScene;
  if (auto loaded = world.LoadSceneNow(scene); !loaded) {
    std::fprintf(stderr, "hakoniwa: scene '%s' could not be loaded: %s\n", scene.c_str(), loaded.Message().c_str());
    return 1;
  }

  if (script && window && !capture && kFramesHandBack) {
    // The browser runs the frames: the script goes on one frame per frame shown and reports at
    // its end. RunScripted does not return here, so `run` lives as long as the page.
    PlayRun run(world, *script, kFrameSeconds);
    window->RunScripted(run, options.playSpeed, [&run, &world, &script] { ReportPlay(world, *script, run.Failed() ? run.Failure() : ""); });
    return 0;
  }
  if (script) {
    auto result = RunPlayScript(world, *script, kFrameSeconds);
    if (!ReportPlay(world, *script, result ? "" : result.Message())) return 1;
    if (options.frames) world.StepFrames(*options.frames, kFrameSeconds);
    return capture ? WriteScreenshot(*window, options.screenshot) : 0;
  }
  if (interactive) {
    window->RunInteractive(options.frames.value_or(-1));
    return 0;
  }
  if (capture) {
    world.StepFrames(options.frames.value_or(kDefaultScreenshotFrames), kFrameSeconds);
    return WriteScreenshot(*window, options.screenshot);
  }
  world.StepFrames(options.frames.value_or(kDefaultHeadlessFrames), kFrameSeconds);
  return 0;
}

}  // namespace

}  // namespace app
