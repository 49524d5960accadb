#pragma once
// The persistent key-value settings store: integer, float and string values by key.
// Open() binds it to a file; every write is saved at once, atomically, so a crash never
// leaves a torn file. An unreadable or damaged file is moved aside with a warning and the
// store starts empty; an entry that cannot be read costs only itself. Without Open() the store
// lives in memory only (tests, --validate). See README.md for two programs on one file.

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>
#include <optional>
#include <string>
#include <variant>

#include "platform/core/Result.h"
#include "platform/core/WorldService.h"
#include "platform/settings/AtomicFile.h"

namespace platform {

class World;

class SettingsStore final : public WorldService {
 public:
  explicit SettingsStore(World& world) : m_world(&world) {}

  /// Bind to `file` and load it. A missing file is an empty store; a damaged one (or one
  /// larger than kMaxFileBytes) is renamed to "<file>.damaged" (numbered if taken) with a
  /// warning. Entries that cannot be read (a wrong shape, an integer beyond 32 bits, a float
  /// beyond float range, a repeated key) are left out with a warning, the others kept, and
  /// the file as it was is copied to "<file>.damaged" first. When a damaged file cannot be
  /// set aside (a read-only folder), the store starts with defaults, leaves the file as it
  /// is and saves nothing. Never fails.
  Result<void> Open(const std::filesystem::path& file);
  /// A settings file holds a few dozen short entries; a larger file is not one.
  static constexpr size_t kMaxFileBytes = 1 << 20;
  const std::optional<std::filesystem::path>& File() const { return m_file; }

  /// The user's data folder for the game: $XDG_DATA_HOME/hakoniwa, else ~/.local/share/hakoniwa,
  /// else ./hakoniwa-data.
  static std::filesystem::path DefaultDataDirectory();

  bool HasKey(const std::string& key) const { return m_values.count(key) != 0; }
  /// The value when the key holds an integer, else `fallback`.
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;

  void SetInt(const std::string& key, int value) { Put(key, value); }
  /// A value that is not finite is refused with an error (JSON cannot hold it).
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value) { Put(key, value); }
  void DeleteKey(const std::string& key);
  void DeleteAll();

  /// Options for the next saves (tests simulate a crash between write and rename).
  void SetWriteOptions(AtomicWriteOptions options) { m_writeOptions = options; }

 private:
  using Value = std::variant<int, float, std::string>;
  void Put(const std::string& key, Value value);
  void Save();
  static std::filesystem::path AsidePath(const std::filesystem::path& file);
  void SetAside(const std::filesystem::path& file, const std::string& why);
  void LeaveAlone(const std::filesystem::path& file, const std::string& why, const std::error_code& ec);
  /// Store one entry of the file; what is wrong with it when it cannot be read.
  std::optional<std::string> ReadEntry(const std::string& key, const nlohmann::json& entry);

  World* m_world;
  std::optional<std::filesystem::path> m_file;
  std::map<std::string, Value> m_values;
  AtomicWriteOptions m_writeOptions;
};

}  // namespace platform
