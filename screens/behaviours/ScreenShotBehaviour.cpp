/*
 * Screenshot starts a routine that just waits for the frame's end; SafeCreateDirectory is a
 * separate helper that reports filesystem errors in its result.
 */
#include "screens/behaviours/ScreenShotBehaviour.h"

#include <system_error>

#include "platform/routine/Waits.h"

namespace game {

platform::RoutineHandle ScreenShotBehaviour::Screenshot() { return platform::StartRoutine(*this, CaptureWithAlpha()); }

platform::Routine ScreenShotBehaviour::CaptureWithAlpha() { co_await platform::WaitEndOfFrame{}; }

platform::Result<std::optional<std::filesystem::path>> ScreenShotBehaviour::SafeCreateDirectory(
    const std::filesystem::path& path) {
  // Passing ec selects the overloads that report failure through it instead of throwing.
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    if (std::filesystem::is_directory(path, ec)) return std::optional<std::filesystem::path>{};
    return platform::MakeError("'" + path.string() + "' exists and is not a directory");
  }
  // exists also returns false when the lookup itself fails, so that case arrives here too.
  if (!std::filesystem::create_directories(path, ec) || ec) {
    return platform::MakeError("could not create the directory '" + path.string() + "': " + ec.message());
  }
  return std::optional<std::filesystem::path>{path};
}

}  // namespace game
