#include "app/GameRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// Points the user's data folder somewhere of the test's own for as long as it lives.
class UserDataFolder {
 public:
  UserDataFolder() : m_path(fs::temp_directory_path() / ("hakoniwa-runner-" + std::to_string(::getpid()))) {
    fs::remove_all(m_path);
    fs::create_directories(m_path);
    if (const char* old = std::getenv("XDG_DATA_HOME")) m_old = old;
    ::setenv("XDG_DATA_HOME", m_path.c_str(), 1);
  }
  ~UserDataFolder() {
    if (m_old) {
      ::setenv("XDG_DATA_HOME", m_old->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    fs::remove_all(m_path);
  }
  const fs::path& Path() const { return m_path; }

 private:
  fs::path m_path;
  std::optional<std::string> m_old;
};

// A play that stores a name: run twice, each run must start with nothing stored, and the
// player's own settings must never see it.
TEST(GameRunnerTest, APlayScriptNeverTouchesThePlayersSettingsAndStartsFreshEachTime) {
  const UserDataFolder user;
  const fs::path script = user.Path() / "store-a-name.json";
  std::ofstream(script) << R"({"scene": "main", "steps": [
    {"expect": {"text": "Start/Canvas/BestScore/Value", "equals": "0"}},
    {"expect": {"text": "Start/Canvas/NameField", "equals": ""}},
    {"tap": "Start/Canvas/NameField"}, {"type": "はなこ"}, {"submit": true},
    {"tap": "Start/Canvas/StartButton"}, {"expect": {"exists": "Arena/Player"}, "within": 1},
    {"expect": {"setting": "yourName", "equals": "はなこ"}}]})";
  app::Options options;
  options.headless = true;
  options.contentDir = HAKONIWA_CONTENT_DIR;
  options.playScript = script.string();
  EXPECT_EQ(app::RunGame(options), 0);
  EXPECT_EQ(app::RunGame(options), 0) << "the second run found the first one's name";
  EXPECT_FALSE(fs::exists(user.Path() / "hakoniwa")) << "a play wrote into the player's data folder";
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / ("hakoniwa-play-" + std::to_string(::getpid()))));

  // Named explicitly, the folder is the one a play writes to and reads again.
  const fs::path named = user.Path() / "named";
  options.dataDir = named.string();
  EXPECT_EQ(app::RunGame(options), 0);
  EXPECT_TRUE(fs::exists(named / "settings.json"));
  EXPECT_NE(app::RunGame(options), 0) << "the stored name is seen by the next run";
}

}  // namespace
