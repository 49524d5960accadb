#pragma once
// The options of the hakoniwa program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace app {

struct Options {
  std::string scene;            ///< first scene; empty: the program's default
  bool headless = false;
  std::optional<int> frames;    ///< stop after this many frames
  std::string contentDir = "content";
  std::string dataDir;          ///< empty: the user's data folder
  uint64_t seed = 0;
  bool validate = false;
  std::string playScript;
  std::string screenshot;
  bool help = false;
};

/// Parse argv (without the program name). Unknown options and bad values are errors.
platform::Result<Options> ParseCommandLine(const std::vector<std::string>& args);

/// The --help text.
std::string UsageText();

}  // namespace app
