/*
 * Runs the settings store against real files and checks what it saves, what it refuses and how it
 * recovers from files it cannot use. A typical test prepares a file, opens it through the store of
 * one World, and then reads it back through the store of a second World, which can know only what
 * reached the disk. Problems show up in the log of the World that met them, so the tests count its
 * warnings and errors as well as reading values. Setting a value saves at once: several tests
 * reopen the file while the first store is still alive. Writes go to a temporary file that is then
 * renamed over the target, and a simulated crash between those two steps lets the tests look at
 * what is left behind.
 */
#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/core/World.h"

namespace fs = std::filesystem;
using platform::SettingsStore;
using platform::World;

namespace {

// Gives each test an empty folder of its own, removed again afterwards.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parameterised test's name holds a '/': one folder per case, not a folder inside a
    // folder that TearDown would leave behind.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    // The process id keeps test programs running at the same time out of each other's folders.
    m_dir = fs::temp_directory_path() / ("hakoniwa-settings-" + std::to_string(::getpid()) + "-" + name);
    // An earlier process with the same id may have stopped before its TearDown, so the folder is
    // emptied before use.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  fs::path File() const { return m_dir / "settings.json"; }
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // caller opens it.
  static void WriteRaw(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

  fs::path m_dir;
};

TEST_F(SettingsStoreTest, ValuesSurviveReopeningAndKeepTheirKind) {
  {
    // This World ends with the block, so what the second one reads can only come from the file.
    World world;
    auto& store = world.Service<SettingsStore>();
    ASSERT_TRUE(store.Open(File()).Ok());
    store.SetInt("bestScore", 42);
    store.SetFloat("volume", 0.25f);
    store.SetString("yourName", "はなこ");
    store.SetInt("gone", 1);
    // The key was saved a moment ago, so the deletion has to reach the file too for the check
    // after reopening to hold.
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
    // This save stops after writing its temporary file, so 99 never gets to settings.json, and the
    // 10 saved before is what later opens must find.
    store.SetInt("bestScore", 99);
    EXPECT_TRUE(world.GetLog().Contains("simulated crash"));
    ASSERT_EQ(platform::TemporaryFilesOf(File()).size(), 1u);
  }
  // A leftover younger than a minute may be another program's write in progress: kept.
  const fs::path leftover = platform::TemporaryFilesOf(File()).front();
  {
    World world;
    ASSERT_TRUE(world.Service<SettingsStore>().Open(File()).Ok());
    EXPECT_EQ(world.Service<SettingsStore>().GetInt("bestScore"), 10);
    EXPECT_TRUE(fs::exists(leftover));
  }
  // Backdated by five minutes, well past the one-minute limit, so the next Open takes it for
  // abandoned and removes it.
  fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  World world;
  auto& store = world.Service<SettingsStore>();
  ASSERT_TRUE(store.Open(File()).Ok());
  EXPECT_EQ(store.GetInt("bestScore"), 10);
  EXPECT_TRUE(platform::TemporaryFilesOf(File()).empty());
}

TEST_F(SettingsStoreTest, DamagedFilesAreSetAsideWithAWarning) {
  const std::string kCases[] = {
      "{\"values\": {\"bestScore\": {\"int\": 3}", // torn JSON
      "[1, 2, 3]",                                 // not a settings document
      std::string("\0\1\2garbage", 10),
  };
  for (const std::string& text : kCases) {
    SCOPED_TRACE(text);
    // Clears the previous case's settings.json.damaged, which would otherwise satisfy the check
    // for this one.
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
    // Opened while the first World is still alive, so the 5 must already be in the file and not
    // wait for the store to be destroyed.
    World again;
    auto& reopened = again.Service<SettingsStore>();
    ASSERT_TRUE(reopened.Open(File()).Ok());
    EXPECT_EQ(reopened.GetInt("bestScore"), 5);
  }
}

// An entry that cannot be read costs only itself: the others stay, the file as it was is
// kept aside, and the next save writes only what was read.
struct BadEntryCase {
  const char* name;
  const char* entry;  // the value of "broken"
};
// Each entry is valid JSON that does not fit the format. 1e39 is above the largest float, about
// 3.4e38. 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits; -2147483649 is one below
// the smallest 32-bit integer and would wrap to 2147483647. Such values must be refused, not
// stored changed.
constexpr BadEntryCase kBadEntries[] = {
    {"FloatBeyondFloatRange", R"({"float": 1e39})"},
    {"IntegerBeyond32Bits", R"({"int": 4294967297})"},
    {"NegativeIntegerBeyond32Bits", R"({"int": -2147483649})"},
    {"WrongKind", R"({"int": "three"})"},
    {"TwoKinds", R"({"int": 1, "float": 2})"},
};

class SettingsBadEntry : public SettingsStoreTest, public ::testing::WithParamInterface<BadEntryCase> {};

TEST_P(SettingsBadEntry, CostsOnlyItself) {
  // The bad entry sits between two good ones, so yourName is found only if reading goes on after
  // the failure.
  WriteRaw(File(), std::string(R"({"version": 1, "values": {"bestScore": {"int": 1200}, "broken": )") +
                       GetParam().entry + R"(, "yourName": {"string": "はなこ"}}})");
  World world;
  auto& store = world.Service<SettingsStore>();
  ASSERT_TRUE(store.Open(File()).Ok());
  EXPECT_EQ(store.GetInt("bestScore"), 1200);
  EXPECT_EQ(store.GetString("yourName"), "はなこ");
  EXPECT_FALSE(store.HasKey("broken"));
  EXPECT_EQ(world.GetLog().Count(platform::LogLevel::Warning), 1u);
  EXPECT_TRUE(world.GetLog().Contains("'broken'"));
  // The original is kept even though most of it was read, because the next save drops the broken
  // entry for good.
  EXPECT_TRUE(fs::exists(m_dir / "settings.json.damaged"));

  // Saves the whole set, not just this key: yourName has to be written back too. Reopening without
  // a warning shows that the broken entry is gone from the file.
  store.SetInt("bestScore", 1300);
  World again;
  auto& reopened = again.Service<SettingsStore>();
  ASSERT_TRUE(reopened.Open(File()).Ok());
  EXPECT_EQ(reopened.GetInt("bestScore"), 1300);
  EXPECT_EQ(reopened.GetString("yourName"), "はなこ");
  EXPECT_EQ(again.GetLog().Count(platform::LogLevel::Warning), 0u);
}

INSTANTIATE_TEST_SUITE_P(Entries, SettingsBadEntry, ::testing::ValuesIn(kBadEntries),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, ARepeatedKeyIsReportedAndTheOthersKept) {
  WriteRaw(File(), R"({"values": {"bestScore": {"int": 1}, "yourName": {"string": "a"}, "bestScore": {"int": 2}}})");
  World world;
  auto& store = world.Service<SettingsStore>();
  ASSERT_TRUE(store.Open(File()).Ok());
  // The later of the two entries wins.
  EXPECT_EQ(store.GetInt("bestScore"), 2);
  EXPECT_EQ(store.GetString("yourName"), "a");
  EXPECT_TRUE(world.GetLog().Contains("/values/bestScore appears twice"));
}

TEST_F(SettingsStoreTest, ANonFiniteFloatIsRefusedAndNeverWritten) {
  {
    World world;
    auto& store = world.Service<SettingsStore>();
    ASSERT_TRUE(store.Open(File()).Ok());
    store.SetInt("bestScore", 7);
    store.SetFloat("volume", 0.5f);
    // The refusal is an error in the log and leaves the earlier 0.5 in place, both in memory and
    // in the file. JSON has no way to write infinity, so letting it through could cost the entry
    // at the next open.
    store.SetFloat("volume", std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(store.GetFloat("volume"), 0.5f);
    EXPECT_EQ(world.GetLog().Count(platform::LogLevel::Error), 1u);
  }
  World world;
  auto& store = world.Service<SettingsStore>();
  ASSERT_TRUE(store.Open(File()).Ok());
  EXPECT_EQ(store.GetInt("bestScore"), 7);
  EXPECT_FLOAT_EQ(store.GetFloat("volume"), 0.5f);
  EXPECT_EQ(world.GetLog().Count(platform::LogLevel::Warning), 0u);
}

TEST_F(SettingsStoreTest, AFileFarLargerThanSettingsIsSetAsideUnread) {
  {
    std::ofstream big(File(), std::ios::binary);
    big << R"({"values": {"bestScore": {"int": 3}, "pad": {"string": ")";
    // The padding alone is as long as the limit, so the text around it takes the file over. The
    // document is otherwise well formed, which leaves its size as the one reason to refuse it.
    big << std::string(SettingsStore::kMaxFileBytes, 'x') << R"("}}})";
  }
  World world;
  auto& store = world.Service<SettingsStore>();
  ASSERT_TRUE(store.Open(File()).Ok());
  EXPECT_FALSE(store.HasKey("bestScore"));
  EXPECT_TRUE(world.GetLog().Contains("is larger than"));
  EXPECT_TRUE(fs::exists(m_dir / "settings.json.damaged"));
}

// A folder nothing can be renamed in: without write permission, or for the superuser (whom
// permissions do not bind) immutable. False when neither can be had here.
bool SetReadOnly(const fs::path& dir, bool readOnly) {
  if (::geteuid() != 0) {
    // Read and execute still allow files inside to be found and opened, but without write
    // permission none can be created, renamed or removed.
    fs::permissions(dir, readOnly ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all);
    return true;
  }
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first so that the others stay as they are and only the immutable
  // bit changes.
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = readOnly ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  // Skipped when reading the flags failed, since writing back then would clear flags that were
  // never seen.
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}

TEST_F(SettingsStoreTest, ADamagedFileInAReadOnlyFolderIsLeftAloneAndTheGameStarts) {
  const std::string damaged = "{\"values\": {\"bestScore\": ";
  WriteRaw(File(), damaged);
  // The damaged file has to be written before this, as nothing can be created in the folder
  // afterwards.
  if (!SetReadOnly(m_dir, true)) GTEST_SKIP() << "no read-only folder can be made here";
  {
    World world;
    auto& store = world.Service<SettingsStore>();
    EXPECT_TRUE(store.Open(File()).Ok());
    EXPECT_TRUE(world.GetLog().Contains("cannot be set aside"));
    store.SetInt("bestScore", 5);  // kept in memory, the file untouched
    EXPECT_EQ(store.GetInt("bestScore"), 5);
    // A save that is held back on purpose must not be logged as a failed one.
    EXPECT_EQ(world.GetLog().Count(platform::LogLevel::Error), 0u);
  }
  // Must run before TearDown, which could not delete the folder otherwise. For the same reason the
  // block above uses EXPECT and not ASSERT, which would leave the test before this line.
  SetReadOnly(m_dir, false);
  std::ifstream in(File());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
}

TEST_F(SettingsStoreTest, AWriteNeverTouchesAnotherWritesTemporaryFile) {
  // Another program's write stopped between writing its temporary file and renaming it.
  platform::AtomicWriteOptions paused{.simulateCrashBeforeRename = true};
  // The simulated crash is reported as a failure, and its temporary file stays behind.
  ASSERT_FALSE(platform::WriteFileAtomically(File(), "theirs\n", paused).Ok());
  ASSERT_EQ(platform::TemporaryFilesOf(File()).size(), 1u);
  const fs::path theirs = platform::TemporaryFilesOf(File()).front();

  // Has to pick a temporary name of its own: reusing the other one would overwrite "theirs" and
  // then rename it away.
  ASSERT_TRUE(platform::WriteFileAtomically(File(), "ours\n").Ok());
  std::ifstream kept(theirs);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "theirs\n");
  std::ifstream target(File());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "ours\n");
}

}  // namespace
