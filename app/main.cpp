// hakoniwa: the game program. Parses the command line, prepares a World on the content
// folder and runs it headless (a window comes with the renderer).

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRunner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto options = app::ParseCommandLine(args);
  if (!options) {
    std::fprintf(stderr, "hakoniwa: %s\n", options.Message().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  return app::RunGame(*options);
}
