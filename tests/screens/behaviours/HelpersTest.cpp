// The small helpers: nested dictionaries, rectangle setters, the screenshot command.

#include <gtest/gtest.h>
#include <unistd.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "screens/behaviours/DictionaryExtensions.h"
#include "screens/behaviours/ScreenShotBehaviour.h"
#include "screens/behaviours/TransformExt.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using game::AnyDictionary;
using game::DictionaryExtensions;

// Pins down what callers may rely on. The dictionary tests follow the returned pointer into the
// outer map and back, covering a missing key, a stored map and a stored value of another type. The
// rectangle and screenshot tests run on the fixture's World, where frames pass only when the test
// steps them. The directory test works on the real file system and clears its own tree before and
// after.
TEST(DictionaryExtensions, AbsentKeyGetsAnEmptyMap) {
  AnyDictionary dictionary;
  AnyDictionary* inner = DictionaryExtensions::TryGetValueEx(dictionary, "a");
  ASSERT_NE(inner, nullptr);
  EXPECT_TRUE(inner->empty());
  ASSERT_EQ(dictionary.count("a"), 1u);
  // What is returned is the map stored under the key, not a copy.
  (*inner)["b"] = 7;
  // Casting to a const reference looks at the stored map without copying it, and throws if the key
  // holds any other type.
  EXPECT_EQ(std::any_cast<int>(std::any_cast<const AnyDictionary&>(dictionary.at("a")).at("b")), 7);
}

TEST(DictionaryExtensions, ExistingMapIsReturnedAsItIs) {
  AnyDictionary dictionary;
  // The explicit std::string matters: a bare literal would be stored as const char*, and the
  // any_cast below would throw.
  dictionary["a"] = AnyDictionary{{"x", std::string("kept")}};
  AnyDictionary* inner = DictionaryExtensions::TryGetValueEx(dictionary, "a");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(std::any_cast<std::string>(inner->at("x")), "kept");
  // Chained, it walks down the levels, making them as it goes.
  AnyDictionary* deeper = DictionaryExtensions::TryGetValueEx(*DictionaryExtensions::TryGetValueEx(*inner, "y"), "z");
  ASSERT_NE(deeper, nullptr);
  // "x" was there and the chain added "y"; "z" sits inside the map of "y", so it does not count
  // here.
  EXPECT_EQ(inner->size(), 2u);
}

TEST(DictionaryExtensions, OtherValueGivesNothingAndStays) {
  AnyDictionary dictionary;
  dictionary["a"] = 3;
  EXPECT_EQ(DictionaryExtensions::TryGetValueEx(dictionary, "a"), nullptr);
  ASSERT_EQ(dictionary.size(), 1u);
  EXPECT_EQ(std::any_cast<int>(dictionary.at("a")), 3);
}

class Helpers : public testkit::WorldFixture {};

TEST_F(Helpers, AnchoredPositionSettersChainAndKeepTheOtherAxis) {
  auto& rect = platform::ui::RectTransform::Of(world().CreateObject("Panel"));
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  platform::ui::RectTransform& same = game::TransformExt::SetAnchoredPosition(rect, {10, 20});
  // Comparing addresses proves the setter hands back the same rectangle, so a chained call does
  // not act on a copy.
  EXPECT_EQ(&same, &rect);
  EXPECT_EQ(rect.AnchoredPosition(), platform::Vec2(10, 20));
  EXPECT_EQ(game::TransformExt::SetAnchoredPositionX(rect, -35).AnchoredPosition(), platform::Vec2(-35, 20));
}

TEST_F(Helpers, ScreenshotCommandEndsAtTheEndOfTheFrame) {
  auto& shot = world().CreateObject("Shot").AddComponent<game::ScreenShotBehaviour>();
  EXPECT_TRUE(shot.Alpha);
  platform::RoutineHandle capture = shot.Screenshot();
  EXPECT_TRUE(capture.IsRunning());
  Frames(1);
  EXPECT_FALSE(capture.IsRunning());
}

TEST(ScreenShotBehaviour, SafeCreateDirectoryMakesOnlyWhatIsMissing) {
  namespace fs = std::filesystem;
  // The process id keeps test runs in parallel processes out of each other's directories.
  const fs::path root = fs::temp_directory_path() / ("hakoniwa-shots-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path nested = root / "shots" / "today";

  auto made = game::ScreenShotBehaviour::SafeCreateDirectory(nested);
  ASSERT_TRUE(made) << made.Message();
  // Two layers: the outer result tells whether the call failed, the inner optional holds a path
  // only when a directory was made.
  ASSERT_TRUE(made->has_value());
  EXPECT_EQ(**made, nested);
  EXPECT_TRUE(fs::is_directory(nested));

  auto again = game::ScreenShotBehaviour::SafeCreateDirectory(nested);
  ASSERT_TRUE(again) << again.Message();
  // An existing directory is a success with an empty optional, not an error.
  EXPECT_FALSE(again->has_value());

  // The temporary stream closes at the end of this statement, so the file exists before the next
  // call.
  std::ofstream(root / "file") << "x";
  auto blocked = game::ScreenShotBehaviour::SafeCreateDirectory(root / "file");
  ASSERT_FALSE(blocked);
  EXPECT_NE(blocked.Message().find("not a directory"), std::string::npos) << blocked.Message();
  fs::remove_all(root);
}

}  // namespace
