#pragma once
// ScreenShotBehaviour: the authors' "Screenshot" command. The running game captures nothing:
// the command waits for the end of the frame and ends, so that a tool that does capture can
// hook in at the moment the frame is complete. Writing pictures to files belongs to the
// program (hakoniwa --screenshot), not to this component.

#include <filesystem>
#include <optional>

#include "platform/core/Behaviour.h"
#include "platform/core/Result.h"
#include "platform/routine/Routine.h"
#include "platform/routine/RoutineScheduler.h"

namespace game {

class ScreenShotBehaviour : public platform::Behaviour {
 public:
  /// Whether a capture keeps the frame's transparency.
  bool Alpha = true;

  /// The inspector command "Screenshot": starts CaptureWithAlpha on this behaviour.
  platform::RoutineHandle Screenshot();
  /// Waits until the end of the current frame, then ends.
  platform::Routine CaptureWithAlpha();

  /// Create the directory `path` (and its missing parents) when it does not exist. Returns
  /// the created directory, nothing when it was already there, or why it could not be made.
  static platform::Result<std::optional<std::filesystem::path>> SafeCreateDirectory(
      const std::filesystem::path& path);
};

}  // namespace game
