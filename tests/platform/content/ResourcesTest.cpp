// Resources by name: the folder boundary, typed loaders and their cache, custom value types,
// the registry as the inspector sees it, and the check of all content.

#include <gtest/gtest.h>

#include "tests/platform/content/ContentFixture.h"

namespace content_test {
namespace {

namespace fs = std::filesystem;
using platform::ContentProblem;
using platform::Resource;
using platform::Result;

// Extends the content system with types of the tests' own, then checks how names become files and
// how the results are reported. The fixture registers a value parser, a component and a resource
// loader before each test. Names written in JSON pass through that loader, which resolves the
// path, checks that the file exists and counts its calls so that caching can be seen. Other tests
// resolve scene names across folders, read field descriptions from the registry and validate the
// whole content tree without creating objects.
struct Sprite {
  std::string file;
};

// The default is what a component keeps when its JSON leaves the field out. It lies inside the
// range that the parser accepts.
struct Friction {
  float value = 0.5f;
};

// Pairs a field filled by a custom loader with one filled by a custom value parser, so one
// component exercises both.
class Icon final : public platform::Component {
 public:
  Resource<Sprite> ItemIcon;
  Friction friction;
};

class SneakyLogic final : public BaseLogic {};  // registered without declaring its base

class ResourcesTest : public ContentTest {
 protected:
  // A value parser can fail in two ways. Returning nullopt by itself yields the generic message
  // built from the description given here, as for "rough". Calling ctx.Fail first replaces that
  // with a specific message, as for the number 3, which has the right type but lies outside the
  // range.
  ResourcesTest() {
    registry().RegisterValue<Friction>("friction (a number 0..1)",
                                       [](const platform::Json& json, platform::ParseContext& ctx) -> std::optional<Friction> {
                                         if (!json.is_number()) return std::nullopt;
                                         const float v = json.get<float>();
                                         if (v < 0.0f || v > 1.0f) {
                                           ctx.Fail("friction must lie in 0..1, got " + platform::DescribeJson(json));
                                           return std::nullopt;
                                         }
                                         return Friction{v};
                                       });
    registry().RegisterComponent<Icon>().Field("ItemIcon", &Icon::ItemIcon).Field("friction", &Icon::friction);
    resources().RegisterLoader<Sprite>(
        "sprite", [this](platform::Resources& r, const std::string& name) -> Result<std::shared_ptr<const Sprite>> {
          // Counted before any check, so failed attempts count as well as successful ones.
          ++m_spriteLoads;
          // Turns the name into a path and applies the rules on names. An error from here is
          // passed on unchanged, so a refused name keeps its reason.
          auto file = r.ResourceFile(name, ".png");
          if (!file) return file.GetError();
          // The name was acceptable but nothing is there. The caller puts the kind and the name in
          // front: missing sprite "Sprites/lock": and then this text.
          if (!fs::exists(file.Value())) return platform::MakeError("no file resources/" + name + ".png");
          // Keeps the last part of the path, so "Sprites/key" becomes "key.png".
          return std::make_shared<const Sprite>(Sprite{file.Value().filename().string()});
        });
  }
  int m_spriteLoads = 0;
};

TEST_F(ResourcesTest, NamesThatWouldLeaveTheResourcesFolderAreRefused) {
  // Must come before the links below: it creates the resources folder that they are placed in.
  WriteTemplate("Props/Box", R"({"name": "Box"})");
  // This file and the one in scenes really exist, so a refusal cannot be mistaken for a file that
  // was not found.
  Write("outside/Secret.json", R"({"objects": [{"name": "Secret"}]})");
  Write("scenes/Peek.json", R"({"objects": [{"name": "Peek"}]})");
  // The name "escape/Secret" looks harmless as text. It can be refused only after the link has
  // been followed to its real folder.
  fs::create_directory_symlink(m_root / "outside", m_root / "resources" / "escape");
  fs::create_directory_symlink(m_root / "resources" / "Props", m_root / "resources" / "alias");

  const struct {
    const char* name;
    const char* reason;
  } kRefused[] = {
      {"../scenes/Peek", "'.' and '..' are not allowed"},
      {"Props/../../scenes/Peek", "'.' and '..' are not allowed"},
      {"/etc/passwd", "an absolute path is not allowed"},
      {"C:/Windows/win", "an absolute path is not allowed"},
      {"Props\\Box", "backslashes are not allowed; separate folders with '/'"},
      {"Props//Box", "an empty folder name ('//' or a trailing '/')"},
      {"", "an empty name"},
      {"escape/Secret", "it leads outside the resources/ folder"},
  };
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.name);
    auto made = resources().Instantiate(c.name);
    ASSERT_FALSE(made);
    EXPECT_NE(made.Message().find("is refused: " + std::string(c.reason)), std::string::npos) << made.Message();
    // The typed loader must refuse the same names as the template path, since both reach into the
    // same folder.
    EXPECT_FALSE(resources().Load<Sprite>(c.name));
  }
  EXPECT_EQ(world().ObjectCount(), 0u);
  // A link that stays inside the folder is fine.
  auto box = resources().Instantiate("alias/Box");
  ASSERT_TRUE(box) << box.Message();
  EXPECT_EQ((*box)->Name(), "Box");
}

TEST_F(ResourcesTest, ScenesInFoldersLoadByTheirNameWithExactCase) {
  WriteScene("stage/Main", R"([{"name": "StageGame"}])");
  WriteScene("arena/main", R"([{"name": "ArenaStart"}])");
  WriteScene("Top", R"([{"name": "AtTheTop"}])");
  // "Main" and "main" differ in case alone and must find different files, while "arena/main" shows
  // that a name with its folder works too. The first entry spells out std::pair so that the
  // element type can be deduced for the bare braces after it.
  for (const auto& [scene, root] : {std::pair{"Main", "StageGame"}, {"main", "ArenaStart"}, {"Top", "AtTheTop"},
                                    {"arena/main", "ArenaStart"}}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(world().LoadSceneNow(scene));
    EXPECT_NE(world().Find(root), nullptr);
  }
  EXPECT_TRUE(resources().ValidateAll().Ok());

  // Two files of one name: neither is picked, and validation names both.
  WriteScene("other/main", R"([{"name": "Other"}])");
  // "main" loaded a moment ago, before the second file existed. The lookup must notice the new
  // file and not answer from what it found earlier.
  EXPECT_FALSE(world().LoadSceneNow("main"));
  const auto report = resources().ValidateAll();
  // The clash is one problem that names both files, not one problem for each.
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].message.find("scenes/arena/main.json, scenes/other/main.json"), std::string::npos)
      << report.problems[0].message;
}

TEST_F(ResourcesTest, TypedLoadersAreCheckedWhenReadAndCachedByName) {
  // The content is not an image. The loader looks at the name and at whether the file exists,
  // never at the bytes.
  Write("resources/Sprites/key.png", "png");
  WriteScene("Icons", R"([
    {"name": "A", "components": [{"type": "Icon", "fields": {"ItemIcon": "Sprites/key", "friction": 0.2}}]},
    {"name": "B", "components": [{"type": "Icon", "fields": {"ItemIcon": "Sprites/key"}}]}
  ])");
  ASSERT_TRUE(world().LoadSceneNow("Icons"));
  const Icon& a = *world().Find("A")->GetComponent<Icon>();
  const Icon& b = *world().Find("B")->GetComponent<Icon>();
  ASSERT_TRUE(a.ItemIcon);
  EXPECT_EQ(a.ItemIcon.Name(), "Sprites/key");
  EXPECT_EQ(a.ItemIcon->file, "key.png");
  // The same pointer, not merely equal content: both components share one loaded sprite.
  EXPECT_EQ(a.ItemIcon.Get(), b.ItemIcon.Get());
  // Two references to one name cost a single load.
  EXPECT_EQ(m_spriteLoads, 1);
  EXPECT_FLOAT_EQ(a.friction.value, 0.2f);
  EXPECT_FLOAT_EQ(b.friction.value, 0.5f);

  // Holds a missing file, a number out of range and a value of the wrong type, spread over two
  // objects, to show that a problem in one field does not hide those after it.
  WriteScene("Bad", R"([{"components": [{"type": "Icon", "fields": {"ItemIcon": "Sprites/lock", "friction": 3}}]},
                        {"components": [{"type": "Icon", "fields": {"friction": "rough"}}]}])");
  const std::vector<ContentProblem> expected = {
      {"scenes/Bad.json", "/objects/0/components/0/fields/ItemIcon",
       "missing sprite \"Sprites/lock\": no file resources/Sprites/lock.png"},
      {"scenes/Bad.json", "/objects/0/components/0/fields/friction", "friction must lie in 0..1, got the number 3"},
      {"scenes/Bad.json", "/objects/1/components/0/fields/friction",
       "expected a friction (a number 0..1), got the string \"rough\""},
  };
  EXPECT_EQ(resources().CheckScene("Bad"), expected);
}

TEST_F(ResourcesTest, RegistryDescribesFieldsForTheInspector) {
  WriteScene("One", R"([{"name": "M", "components": [{"type": "MoveLogic", "fields": {"speed": 3, "_afterLogics": ["w"]}},
                                                     {"type": "WaitLogic", "id": "w"}]}])");
  ASSERT_TRUE(world().LoadSceneNow("One"));
  const platform::ComponentType& move = *registry().Find("MoveLogic");
  std::vector<std::string> names;
  // Fields() gives pointers to descriptions. The names are copied out so that their order can be
  // compared in one step.
  for (const auto* f : move.Fields()) names.push_back(f->name);
  EXPECT_EQ(names, (std::vector<std::string>{"_afterLogics", "speed"}));  // base fields first
  EXPECT_EQ(move.FindField("speed")->Describe(), "a number 0..10");

  const platform::ComponentField& count = *registry().Find<Holder>()->FindField("count");
  EXPECT_TRUE(count.readOnly);
  EXPECT_EQ(count.Describe(), "an integer 0..5");
  EXPECT_EQ(registry().Find<Holder>()->FindField("Records")->Describe(),
            "a list of a Record record {\"field\": value, ...}");

  // A reference is shown as the name of its object and the type the field asks for, so the
  // WaitLogic with id "w" appears as "M (BaseLogic)".
  const platform::Json shown = move.Show(*world().Find("M")->GetComponent<MoveLogic>());
  // The raw string needs the delimiter j because its text contains a closing bracket followed by a
  // quote, which would end a plain R"( literal.
  EXPECT_EQ(shown, platform::Json::parse(R"j({"_afterLogics": ["M (BaseLogic)"], "speed": 3.0})j"));
}

TEST_F(ResourcesTest, ValidateAllListsEveryProblemOfAllContentAndCreatesNothing) {
  enum class Unlisted { A };
  struct WithUnlisted final : platform::Component {
    Unlisted kind = Unlisted::A;
  };
  // Registered here and not in the fixture: the registry check would otherwise add problems to the
  // other tests that call ValidateAll.
  registry().RegisterComponent<SneakyLogic>();
  registry().RegisterComponent<WithUnlisted>().Field("kind", &WithUnlisted::kind);

  // A valid scene whose template exists. It must appear among the files and add no problem.
  WriteScene("Title", R"([{"name": "Title", "components": [{"type": "Holder", "fields": {"spawn": "Props/Box"}}]}])");
  WriteScene("Arena/Main", R"([{"layer": 99}, {"components": [{"type": "Holder", "fields": {"Target": "x"}}]}])");
  WriteTemplate("Props/Box", R"({"name": "Box", "components": [{"type": "Part"}]})");
  Write("resources/Props/Broken.json", R"({"objects": [)");
  // JSON of another kind, without an objects list. It must be neither listed among the files nor
  // reported.
  Write("resources/Controllers/Walk.json", R"({"states": []})");

  const platform::ValidationReport report = resources().ValidateAll();
  // Scenes come before resources, and each group is sorted by path whatever order the files were
  // written in.
  EXPECT_EQ(report.files, (std::vector<std::string>{"scenes/Arena/Main.json", "scenes/Title.json",
                                                    "resources/Props/Box.json", "resources/Props/Broken.json"}));
  std::vector<std::string> lines;
  // Registry problems belong to no file and have an empty pointer, so their lines end in the
  // colon. So does the line for the broken template, whose text could not be parsed.
  for (const ContentProblem& p : report.problems) lines.push_back(p.file + ":" + p.pointer);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "(component registry):", "(component registry):",
                       "scenes/Arena/Main.json:/objects/0/layer",
                       "scenes/Arena/Main.json:/objects/1/components/0/fields/Target",
                       "resources/Props/Broken.json:",
                   }));
  // The missing value type is reported first although SneakyLogic was registered first, so the
  // order here does not follow registration.
  EXPECT_EQ(report.problems[0].message,
            "WithUnlisted.kind: its value type Unlisted is not registered (RegisterStruct, RegisterEnum or RegisterValue)");
  EXPECT_EQ(report.problems[1].message,
            "SneakyLogic derives from BaseLogic but does not declare .Base<BaseLogic>(): its fields would not load");
  // Validation reads scenes and templates but must leave the world without objects and without an
  // active scene.
  EXPECT_EQ(world().ObjectCount(), 0u);
  EXPECT_TRUE(world().ActiveSceneName().empty());
}

}  // namespace
}  // namespace content_test
