// Fuzzes the settings reader with any file in the data folder. Whatever it was, the store
// opens, a save writes a file the next start reads without a warning, with the same values.

#include "fuzz/Harness.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/World.h"
#include "platform/settings/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// In memory where the system has a memory file system: every input is two opens and a save,
// and a save waits for the disk. Removed again when the program ends.
struct ScratchFolder {
  ScratchFolder() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    path = base / ("hakoniwa-fuzz-settings-" + std::to_string(::getpid()));
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

const fs::path& Folder() {
  static const ScratchFolder folder;
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  fs::create_directories(Folder());
  const fs::path file = Folder() / "settings.json";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  platform::World first;
  auto& store = first.Service<platform::SettingsStore>();
  if (!store.Open(file)) fuzz::Broken();
  store.SetInt("fuzz.saved", 1);
  const std::string name = store.GetString("yourName", "-");
  const int best = store.GetInt("bestScore", -1);

  platform::World second;
  auto& reopened = second.Service<platform::SettingsStore>();
  if (!reopened.Open(file)) fuzz::Broken();
  if (second.GetLog().Count(platform::LogLevel::Warning) != 0) fuzz::Broken();  // our own file, read back whole
  if (reopened.GetInt("fuzz.saved") != 1 || reopened.GetString("yourName", "-") != name ||
      reopened.GetInt("bestScore", -1) != best) {
    fuzz::Broken();
  }
  return 0;
}
