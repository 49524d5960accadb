// Worlds that share an asset library read each shareable asset once; the rest stays per World.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/content/AssetLibrary.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"

namespace content_test {
namespace {

// Note and Draft have the same shape and are read in the same way. They differ only in how they
// are registered, so any difference in the number of reads comes from sharing.
struct Note {
  std::string text;
};
struct Draft {
  std::string text;
};

class AssetLibraryTest : public ::testing::Test {
 protected:
  // Each file's text is its root followed by its name, for example "aone" in root a. A loaded text
  // therefore shows which content folder it came from.
  void SetUp() override {
    for (const char* root : {"a", "b"}) {
      std::filesystem::create_directories(m_dir / root / "resources" / "Notes");
      for (const char* name : {"one", "two"}) {
        std::ofstream(m_dir / root / "resources" / "Notes" / (std::string(name) + ".json")) << root << name;
      }
    }
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  /// A World reading content root `root`, counting the files its loaders read.
  std::unique_ptr<platform::World> MakeWorld(const char* root) {
    auto world = std::make_unique<platform::World>();
    auto& resources = world->Service<platform::Resources>();
    resources.SetContentRoot(m_dir / root);
    // All Worlds made by one test get the same library, which is what lets a second World find
    // what the first has read.
    resources.UseLibrary(m_library);
    // Counts before it reads, so failed reads count as well. The loaders below take a copy of this
    // lambda because they outlive the function, and it holds the fixture's pointer, so a World
    // must not load after the fixture is gone.
    auto read = [this](platform::Resources& r, const std::string& name) {
      ++reads;
      return r.ReadResourceText(name, ".json");
    };
    // The last argument, true, marks the type as shareable. Draft leaves it out and so stays with
    // its own World.
    resources.RegisterLoader<Note>(
        "note",
        [read](platform::Resources& r, const std::string& name) -> platform::Result<std::shared_ptr<const Note>> {
          auto text = read(r, name);
          if (!text) return text.GetError();
          return std::make_shared<const Note>(Note{*text});
        },
        true);
    resources.RegisterLoader<Draft>(
        "draft", [read](platform::Resources& r, const std::string& name) -> platform::Result<std::shared_ptr<const Draft>> {
          auto text = read(r, name);
          if (!text) return text.GetError();
          return std::make_shared<const Draft>(Draft{*text});
        });
    return world;
  }

  // The process id keeps test processes running at the same time out of each other's folders.
  std::filesystem::path m_dir =
      std::filesystem::temp_directory_path() / ("hakoniwa-library-" + std::to_string(::getpid()));
  std::shared_ptr<platform::AssetLibrary> m_library = std::make_shared<platform::AssetLibrary>();
  int reads = 0;
};

TEST_F(AssetLibraryTest, ShareableAssetsAreReadOncePerLibraryAndKeptApartByContentFolder) {
  auto first = MakeWorld("a");
  auto second = MakeWorld("a");
  auto other = MakeWorld("b");
  auto n1 = first->Service<platform::Resources>().Load<Note>("Notes/one");
  auto n2 = second->Service<platform::Resources>().Load<Note>("Notes/one");
  ASSERT_TRUE(n1 && n2);
  // Compares pointers, not texts: both Worlds must hold the very same object.
  EXPECT_EQ(n1->Shared(), n2->Shared());
  EXPECT_EQ(reads, 1);
  // The name is the same but the content root differs, so the library must not answer with the
  // asset from root a.
  auto n3 = other->Service<platform::Resources>().Load<Note>("Notes/one");
  ASSERT_TRUE(n3);
  EXPECT_EQ(n3->Shared()->text, "bone");
  EXPECT_EQ(reads, 2);
  // Not shareable: every World reads its own.
  ASSERT_TRUE(first->Service<platform::Resources>().Load<Draft>("Notes/one"));
  // Each of the two Worlds reads the draft for itself, which raises the count from 2 to 4.
  ASSERT_TRUE(second->Service<platform::Resources>().Load<Draft>("Notes/one"));
  EXPECT_EQ(reads, 4);
}

TEST_F(AssetLibraryTest, PreloadReadsEveryAssetOfAFolderBeforeItsFirstUse) {
  auto world = MakeWorld("a");
  auto& resources = world->Service<platform::Resources>();
  resources.Preload<Note>("Notes");
  EXPECT_EQ(reads, 2);
  // Preloaded assets land in the shared library, one entry per file in the folder. The Load that
  // follows is served without another read.
  EXPECT_EQ(m_library->Count(), 2u);
  auto two = resources.Load<Note>("Notes/two");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->Shared()->text, "atwo");
  EXPECT_EQ(reads, 2);
}

}  // namespace
}  // namespace content_test
