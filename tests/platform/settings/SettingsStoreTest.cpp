#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/World.h"

namespace fs = std::filesystem;
using platform::SettingsStore;
using platform::World;

namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("hakoniwa-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  fs::path File() const { return m_dir / "settings.json"; }
  static void WriteRaw(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

  fs::path m_dir;
};

TEST_F(SettingsStoreTest, ValuesSurviveReopeningAndKeepTheirKind) {
  {
    World world;
    auto& store = world.Service<SettingsStore>();
    ASSERT_TRUE(store.Open(File()).Ok());
    store.SetInt("bestScore", 42);
    store.SetFloat("volume", 0.25f);
    store.SetString("yourName", "はなこ");
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
  }
  World world;
  auto& store = world.Service<SettingsStore>();
  ASSERT_TRUE(store.Open(File()).Ok());
  EXPECT_EQ(store.GetInt("bestScore"), 42);
  EXPECT_FLOAT_EQ(store.GetFloat("volume"), 0.25f);
  EXPECT_EQ(store.GetString("yourName"), "はなこ");
  EXPECT_FALSE(store.HasKey("gone"));
  // Asking for another kind than stored gives the fallback, as for a missing key.
  EXPECT_EQ(store.GetInt("yourName", -1), -1);
  EXPECT_EQ(store.GetString("missing", "none"), "none");
}

TEST_F(SettingsStoreTest, CrashBetweenWriteAndRenameKeepsThePreviousFile) {
  {
    World world;
    auto& store = world.Service<SettingsStore>();
    ASSERT_TRUE(store.Open(File()).Ok());
    store.SetInt("bestScore", 10);
    store.SetWriteOptions({.simulateCrashBeforeRename = true});
    store.SetInt("bestScore", 99);
    EXPECT_TRUE(world.GetLog().Contains("simulated crash"));
    EXPECT_TRUE(fs::exists(platform::TemporaryPathFor(File())));
  }
  World world;
  auto& store = world.Service<SettingsStore>();
  ASSERT_TRUE(store.Open(File()).Ok());
  EXPECT_EQ(store.GetInt("bestScore"), 10);
  EXPECT_FALSE(fs::exists(platform::TemporaryPathFor(File())));
}

TEST_F(SettingsStoreTest, DamagedFilesAreSetAsideWithAWarning) {
  const std::string kCases[] = {
      "{\"values\": {\"bestScore\": {\"int\": 3}", // torn JSON
      "[1, 2, 3]",                                 // not a settings document
      "{\"values\": {\"bestScore\": {\"int\": \"three\"}}}",  // wrong kind
      std::string("\0\1\2garbage", 10),
  };
  for (const std::string& text : kCases) {
    SCOPED_TRACE(text);
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    WriteRaw(File(), text);
    World world;
    auto& store = world.Service<SettingsStore>();
    ASSERT_TRUE(store.Open(File()).Ok());
    EXPECT_FALSE(store.HasKey("bestScore"));
    EXPECT_EQ(world.GetLog().Count(platform::LogLevel::Warning), 1u);
    EXPECT_TRUE(fs::exists(m_dir / "settings.json.damaged"));
    // The store works on: a new write creates a clean file.
    store.SetInt("bestScore", 5);
    World again;
    auto& reopened = again.Service<SettingsStore>();
    ASSERT_TRUE(reopened.Open(File()).Ok());
    EXPECT_EQ(reopened.GetInt("bestScore"), 5);
  }
}

}  // namespace
