#pragma once
// Runs the program for a set of options: validation, a play script, or the game itself.

#include "app/CommandLine.h"

namespace app {

/// Exit code: 0 on success, 1 when content, a play script or a scene failed.
int RunGame(const Options& options);

}  // namespace app
