#pragma once
// The options of the hakoniwa program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace app {

/// Which wall clock the game reads (dates, a timed match's countdown).
enum class ClockMode {
  Auto,    ///< the machine's clock in an interactive window, else one that follows the frames
  System,  ///< the machine's clock
  Frames,  ///< advances with each frame's time (FrameClock.h)
};

struct Options {
  std::string scene;            ///< first scene; empty: the program's default
  bool headless = false;
  std::optional<int> frames;    ///< stop after this many frames
  std::string contentDir = "content";
  std::string dataDir;          ///< empty: the user's data folder
  uint64_t seed = 0;
  bool validate = false;
  std::string playScript;
  /// Frames of a play script per frame shown, in a browser page (GameWindow::RunScripted).
  int playSpeed = 1;
  std::string screenshot;
  std::string audioOut;         ///< WAV file that receives everything the run plays; empty: none
  ClockMode clock = ClockMode::Auto;
  bool help = false;
  /// --solve: the stage to search (kAllStages: every stage there is); 0: no search.
  int solveStage = 0;
  /// --graph: the stage whose event graph to write; 0: none.
  int graphStage = 0;
  /// Where --solve writes its clearing play script and --graph its DOT; empty: stdout.
  std::string out;
  size_t maxStates = 200000;
  double maxSeconds = 120.0;
};

/// --solve all.
constexpr int kAllStages = -1;

/// Parse argv (without the program name). Unknown options and bad values are errors.
platform::Result<Options> ParseCommandLine(const std::vector<std::string>& args);

/// The --help text.
std::string UsageText();

}  // namespace app
