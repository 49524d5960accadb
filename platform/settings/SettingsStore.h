#pragma once
// The persistent key-value settings store: integer, float and string values by key.
// Open() binds it to a file; every write is saved at once, atomically, so a crash never
// leaves a torn file. An unreadable or damaged file is moved aside with a warning and the
// store starts empty. Without Open() the store lives in memory only (tests, --validate).

#include <filesystem>
#include <map>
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

  /// Bind to `file` and load it. A missing file is an empty store; a damaged one is renamed
  /// to "<file>.damaged" (numbered if taken) with a warning. Fails only when the file exists
  /// but cannot be set aside.
  Result<void> Open(const std::filesystem::path& file);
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
  void SetFloat(const std::string& key, float value) { Put(key, value); }
  void SetString(const std::string& key, const std::string& value) { Put(key, value); }
  void DeleteKey(const std::string& key);
  void DeleteAll();

  /// Options for the next saves (tests simulate a crash between write and rename).
  void SetWriteOptions(AtomicWriteOptions options) { m_writeOptions = options; }

 private:
  using Value = std::variant<int, float, std::string>;
  void Put(const std::string& key, Value value);
  void Save();
  Result<void> SetAside(const std::filesystem::path& file, const std::string& why);

  World* m_world;
  std::optional<std::filesystem::path> m_file;
  std::map<std::string, Value> m_values;
  AtomicWriteOptions m_writeOptions;
};

}  // namespace platform
