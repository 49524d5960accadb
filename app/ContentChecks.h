#pragma once
// Checks of the shipped content beyond what the loader itself refuses: every scene and
// template loads, the registrations are consistent, and stage data that would leave the game
// unplayable is flagged: final records that keep input off, and logic chains that come back
// round (an error when every step of the circle continues at once, so the chain would never
// end; a warning when a step waits, so the script repeats for ever), the flag traps of
// AuthoringChecks, mesh colliders of rigid bodies without a mesh, and templates whose
// character spawner creates the template itself (directly or round a ring). These read the
// files' JSON (ids and references by id) and create nothing.

#include <string>
#include <vector>

namespace platform {
class World;
}

namespace app {

struct ContentReport {
  size_t filesChecked = 0;
  std::vector<std::string> problems;
  std::vector<std::string> warnings;
};

/// Validate every scene and template of the World's content folder. The World is only read.
ContentReport CheckAllContent(platform::World& world);

}  // namespace app
