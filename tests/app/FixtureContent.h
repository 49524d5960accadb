#pragma once
// A content folder written for one test: a few scene and template files under a temporary
// directory, and a World that reads them with every game type registered.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"

namespace {

namespace fs = std::filesystem;

struct FixtureFile {
  const char* name;  // relative to the content folder
  std::string text;
};

/// A content folder of its own under the temp directory, removed again at the end.
class FixtureContent {
 public:
  explicit FixtureContent(const std::vector<FixtureFile>& files) {
    m_root = fs::temp_directory_path() / ("hakoniwa-cycles-" + std::to_string(std::random_device{}()));
    fs::create_directories(m_root / "scenes");
    fs::create_directories(m_root / "resources");
    for (const FixtureFile& file : files) {
      const fs::path path = m_root / file.name;
      fs::create_directories(path.parent_path());
      std::ofstream(path) << file.text;
    }
  }
  ~FixtureContent() {
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }
  FixtureContent(const FixtureContent&) = delete;
  FixtureContent& operator=(const FixtureContent&) = delete;

  /// A World with every type registered, reading this folder.
  void Prepare(platform::World& world) const {
    app::RegisterAll(world);
    world.Service<platform::Resources>().SetContentRoot(m_root);
  }

 private:
  fs::path m_root;
};

}  // namespace
