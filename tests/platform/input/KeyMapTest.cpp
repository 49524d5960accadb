// The key map file: the shipped default and the errors a bad one reports.

#include <filesystem>
#include <string>

#include "platform/input/Input.h"
#include "platform/input/KeyMap.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using platform::Key;

// Checks the names and the JSON format that key maps are written in, from single key names up to
// loading a file into a running Input service. The shipped default must bind every standard button
// and axis. Faulty JSON texts are parsed from memory, and each must give a message with the file,
// the place and the problem. The last test shows that a failed load leaves the earlier bindings
// working.
const std::filesystem::path kDefaultKeyMap = std::filesystem::path(HAKONIWA_CONTENT_DIR) / "input/keymap.json";

TEST(KeyNames, EveryKeyRoundTripsThroughItsName) {
  for (size_t i = 0; i < platform::kKeyCount; ++i) {
    // Relies on the Key values running from 0 to kKeyCount - 1 without gaps.
    const auto key = static_cast<Key>(i);
    const auto name = platform::KeyName(key);
    ASSERT_FALSE(name.empty()) << i;
    EXPECT_EQ(platform::KeyFromName(name), key) << name;
  }
  EXPECT_EQ(platform::KeyFromName("space"), std::nullopt) << "names are exact";
  EXPECT_EQ(platform::MouseButtonFromName("MouseLeft"), platform::MouseButton::Left);
}

TEST(KeyMap, DefaultFileBindsEveryVirtualButtonAndAxis) {
  auto map = platform::ReadKeyMapFile(kDefaultKeyMap);
  // Must be an ASSERT, since the map is dereferenced below. The same holds for the iterator check
  // in the loop.
  ASSERT_TRUE(map) << map.Message();
  for (std::string_view name : platform::kVirtualButtonNames) {
    auto it = map->buttons.find(name);
    ASSERT_NE(it, map->buttons.end()) << name;
    EXPECT_FALSE(it->second.empty()) << name;
  }
  for (std::string_view name : platform::kAxisNames) EXPECT_EQ(map->axes.count(name), 1u) << name;
  // The order of the list in the file is kept, so Space has to be Jump's first binding.
  EXPECT_EQ(map->buttons.at("Jump").front(), platform::InputControl(Key::Space));
}

struct BadKeyMap {
  const char* label;
  const char* json;
  const char* where;  // JSON pointer the message must name
  const char* what;   // and what was wrong
};

// Each row has one fault. List positions in the pointer count from 0, so the 7 in Walk's list is
// /buttons/Walk/1.
const BadKeyMap kBadKeyMaps[] = {
    {"UnknownKey", R"({"buttons": {"Jump": ["Spacebar"]}})", "/buttons/Jump/0", "unknown key 'Spacebar'"},
    {"NotAList", R"({"buttons": {"Jump": "Space"}})", "/buttons/Jump", "expected a list"},
    {"NotAName", R"({"buttons": {"Walk": ["LeftShift", 7]}})", "/buttons/Walk/1", "expected a key name"},
    {"UnknownAxisEntry", R"({"axes": {"Horizontal": {"positive": ["D"], "invert": true}}})",
     "/axes/Horizontal/invert", "unknown entry 'invert'"},
    {"BadMouseSource", R"({"axes": {"Mouse X": {"mouse": "z"}}})", "/axes/Mouse X/mouse", "\"z\""},
    {"BadSensitivity", R"({"axes": {"Mouse Y": {"mouse": "y", "sensitivity": "high"}}})",
     "/axes/Mouse Y/sensitivity", "expected a number"},
    {"UnknownSection", R"({"button": {}})", "/button", "unknown entry 'button'"},
    {"Malformed", R"({"buttons": {"Jump": ["Space"],}})", "", "malformed JSON"},
};

// Needs no world, because ParseKeyMap works on text alone.
class KeyMapErrorTest : public ::testing::TestWithParam<BadKeyMap> {};

TEST_P(KeyMapErrorTest, NamesFilePointerAndProblem) {
  const BadKeyMap& c = GetParam();
  // The second argument is the name that messages give for the text. No file is opened here.
  auto map = platform::ParseKeyMap(c.json, "input/keymap.json");
  ASSERT_FALSE(map);
  // Searching backwards from position 0 can only match at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(map.Message().rfind("input/keymap.json: ", 0), 0u) << map.Message();
  // The added colon marks the pointer's end: "/buttons/Jump: " is not found in a message about
  // "/buttons/Jump/0: ".
  EXPECT_NE(map.Message().find(std::string(c.where) + ": "), std::string::npos) << map.Message();
  EXPECT_NE(map.Message().find(c.what), std::string::npos) << map.Message();
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyMapErrorTest, ::testing::ValuesIn(kBadKeyMaps),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(KeyMap, MissingFileIsNamed) {
  auto map = platform::ReadKeyMapFile("no/such/keymap.json");
  ASSERT_FALSE(map);
  EXPECT_NE(map.Message().find("no/such/keymap.json"), std::string::npos) << map.Message();
}

class InputKeyMapTest : public testkit::WorldFixture {};

TEST_F(InputKeyMapTest, FailedLoadKeepsTheCurrentMap) {
  auto& input = world().Service<platform::Input>();
  // This load has to succeed, as it supplies the Space binding that must survive the failed one.
  ASSERT_TRUE(input.LoadKeyMap(kDefaultKeyMap));
  auto failed = input.LoadKeyMap("no/such/keymap.json");
  ASSERT_FALSE(failed);
  input.InjectKey(Key::Space, true);
  Frames(1);
  // Jump goes down only if Space is still bound to it, which shows the first map is in use.
  EXPECT_TRUE(input.GetButtonDown("Jump"));
}

}  // namespace
