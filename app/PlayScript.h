#pragma once
// Play scripts: timed steps that drive the game through the same input path a player's touch
// takes (tap an object or a point, drag, press buttons, type text), wait, and check what a
// player would see (status, flags, items, visibility, log lines). The format is described in
// content/README.md.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace platform {
class GameObject;
class World;
}

namespace app {

/// Where a tap or drag happens: an object path (its screen centre) or a screen point.
struct ScreenTarget {
  std::string path;
  std::optional<platform::Vec2> point;
};

struct PlayStep {
  enum class Kind { Tap, Drag, Touch, Wait, WaitFrames, Button, Key, Type, Submit, Stick, Expect };
  Kind kind = Kind::Wait;
  std::string label;        ///< how messages name the step ("step 4 (open the box)")
  ScreenTarget target;      ///< tap, drag start, where a touch goes down or slides to
  ScreenTarget dragTo;
  int dragSteps = 10;
  double seconds = 0.0;     ///< wait; for an expectation, how long it may take to come true
  int frames = 0;
  std::string name;         ///< button or key name, text to type
  bool down = true;         ///< button/key: press (true) or release; "tap": both. Touch: false lifts it
  bool tapButton = false;   ///< button/key pressed and released in one step
  nlohmann::json expect;    ///< the expectation object
  platform::Vec2 stick{0.0f};  ///< stick: the move input (x right, y forward), -1..1
};

struct PlayScript {
  std::string file;
  std::string scene;        ///< empty: the program's scene
  int stage = 0;            ///< the stage the script starts on; 0: the one the scene starts on
  std::vector<PlayStep> steps;
};

/// Read and check a script; errors name the file, the JSON pointer and what was expected.
platform::Result<PlayScript> LoadPlayScript(const std::filesystem::path& file);
platform::Result<PlayScript> ParsePlayScript(const std::string& text, const std::string& fileName);

/// Run the script's steps on a World whose scene is loaded; frames advance at `frameSeconds`.
/// Returns an error naming the step whose expectation failed (or whose target is missing).
platform::Result<void> RunPlayScript(platform::World& world, const PlayScript& script,
                                     float frameSeconds = 1.0f / 60.0f);

/// Make the scene's stage state start on stage `stage` instead of the first one. Called after
/// the scene is loaded and before its first frame, so the first stage never shows.
platform::Result<void> StartOnStage(platform::World& world, int stage);

/// A play script run a frame at a time, for a frame loop that hands control back after each
/// frame (a browser's). It runs exactly the frames RunPlayScript runs.
class PlayRun {
 public:
  /// `world` and `script` must outlive the run.
  PlayRun(platform::World& world, const PlayScript& script, float frameSeconds = 1.0f / 60.0f);

  /// Carry the script on through its next frame; false once it has ended (passed or failed),
  /// after which no frame runs.
  bool Advance();
  bool Finished() const { return Failed() || m_index >= m_script->steps.size(); }
  bool Failed() const { return !m_failure.empty(); }
  /// Names the step whose expectation failed (or whose target is missing).
  const std::string& Failure() const { return m_failure; }

 private:
  /// Start the current step; true when it ran a frame.
  bool BeginStep();
  /// Go on with a step that lasts (waits, expectations); true when it ran a frame.
  bool ContinueStep();
  void EndStep();
  void Fail(const std::string& why);
  bool StepFrame();

  platform::World* m_world;
  const PlayScript* m_script;
  float m_frameSeconds;
  bool m_started = false;
  size_t m_index = 0;
  bool m_stepBegun = false;
  /// Time since start at which the current wait ends or expectation gives up.
  double m_until = 0.0;
  int m_framesLeft = 0;
  std::string m_failure;
  /// The held touch: a finger of its own, down from one touch step until one lifts it.
  bool m_touching = false;
  platform::Vec2 m_touchAt{0.0f};
  static constexpr int kTouchPointer = 1;
};

/// An object by '/'-path from a root, active or not ("Main/Canvas/Title/Start").
platform::GameObject* FindByPath(platform::World& world, std::string_view path);

}  // namespace app
