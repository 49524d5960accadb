/*
 * Gives a test a World that reads from a temporary content folder of its own. The constructor
 * prepares the folder, registers the sample components and installs the scene loader; the test
 * then writes scenes or templates through the helpers and loads them. Components made from content
 * note their creation hooks in a HookLog kept by the World, so the order of the calls can be
 * checked. On the way out the World goes before the folder does.
 */
#pragma once
// A World whose content root is a fresh temporary folder, and a handful of components shaped
// like the game's (a record list with flag numbers and references, logic chains through a base
// class, references read in creation hooks).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "tests/testkit/WorldFixture.h"

namespace content_test {

using platform::Ref;

enum class Mood { CALM, ANGRY };

class BaseLogic : public platform::Behaviour {
 public:
  // Refers to the base type, so a list can mix MoveLogic and WaitLogic.
  std::vector<Ref<BaseLogic>> _afterLogics;
};
class MoveLogic final : public BaseLogic {
 public:
  float speed = 1.0f;
};
class WaitLogic final : public BaseLogic {};
// Stands outside the BaseLogic family, so a Ref<BaseLogic> has no valid way to point to it.
class Unrelated final : public platform::Component {};

/// Like a stage's FlagInfo: ints, flag numbers, a list of them, references, an enum.
struct Record {
  std::string Label;
  int EachFlag = -1;
  std::vector<int> EachFlags;
  Mood State = Mood::CALM;
  Ref<platform::GameObject> OnSceneObject;
  Ref<BaseLogic> AfterExecutionLogic;
};

/// Per-World list of hooks run by content-made components (they cannot take constructor arguments).
struct HookLog final : platform::WorldService {
  testkit::CallLog calls;
};

class Part final : public platform::Behaviour {
 public:
  int value = 0;
  Ref<Part> sibling;
  // The entry starts with the object's name, as in "A.Awake", so the order can be followed across
  // several objects.
  void Awake() override { GetWorld().Service<HookLog>().calls.push_back(GetGameObject().Name() + ".Awake"); }
  void OnEnable() override { GetWorld().Service<HookLog>().calls.push_back(GetGameObject().Name() + ".OnEnable"); }
};

class Holder final : public platform::Behaviour {
 public:
  std::vector<Record> Records;
  Ref<platform::GameObject> Target;
  Ref<Part> part;
  Ref<platform::Transform> follower;
  Ref<BaseLogic> logic;
  std::vector<Ref<BaseLogic>> logics;
  platform::Vec3 offset{0.0f};
  platform::Quat turn{1, 0, 0, 0};
  platform::Color tint;
  std::string text;
  bool flag = false;
  int count = 0;
  Mood mood = Mood::CALM;
  platform::Resource<platform::Template> spawn;

  // What the creation hook saw.
  int partValueInAwake = -1000;
  bool targetSetInAwake = false;
  void Awake() override {
    GetWorld().Service<HookLog>().calls.push_back(GetGameObject().Name() + ".Awake");
    partValueInAwake = part ? part->value : -999;
    targetSetInAwake = static_cast<bool>(Target);
  }
};

// Enums and structs come first, then the abstract base, then the components whose fields or bases
// use them. A new field in these types is unknown to content until it is listed here.
inline void RegisterTestComponents(platform::ComponentRegistry& r) {
  r.RegisterEnum<Mood>("Mood", {{"CALM", Mood::CALM}, {"ANGRY", Mood::ANGRY}});
  r.RegisterStruct<Record>("Record")
      .Field("Label", &Record::Label).Help("説明")
      .Field("EachFlag", &Record::EachFlag).FlagNumber()
      .Field("EachFlags", &Record::EachFlags).FlagNumber()
      .Field("State", &Record::State)
      .Field("OnSceneObject", &Record::OnSceneObject)
      .Field("AfterExecutionLogic", &Record::AfterExecutionLogic);
  // The shared field is registered once on the base; MoveLogic and WaitLogic name that base
  // instead of listing it again.
  r.RegisterAbstract<BaseLogic>().Field("_afterLogics", &BaseLogic::_afterLogics);
  r.RegisterComponent<MoveLogic>().Base<BaseLogic>().Field("speed", &MoveLogic::speed).Range(0, 10);
  r.RegisterComponent<WaitLogic>().Base<BaseLogic>();
  r.RegisterComponent<Unrelated>();
  r.RegisterComponent<Part>().Field("value", &Part::value).Field("sibling", &Part::sibling);
  // The two members that Awake fills in are left out on purpose of this list, so content can't set
  // them and they show only what the hook saw.
  r.RegisterComponent<Holder>()
      .Field("Records", &Holder::Records)
      .Field("Target", &Holder::Target)
      .Field("part", &Holder::part)
      .Field("follower", &Holder::follower)
      .Field("logic", &Holder::logic)
      .Field("logics", &Holder::logics)
      .Field("offset", &Holder::offset)
      .Field("turn", &Holder::turn)
      .Field("tint", &Holder::tint)
      .Field("text", &Holder::text)
      .Field("flag", &Holder::flag)
      .Field("count", &Holder::count).Range(0, 5).ReadOnly()
      .Field("mood", &Holder::mood)
      .Field("spawn", &Holder::spawn);
}

class ContentTest : public testkit::WorldFixture {
 protected:
  ContentTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      // Names of parameterised tests contain slashes, which would otherwise split the folder's
      // name into nested folders.
      if (c == '/') c = '_';
    }
    m_root = std::filesystem::temp_directory_path() /
             ("hakoniwa-content-" + name + "-" + std::to_string(::getpid()));
    // Process ids are reused, so a folder from an earlier run that ended early may still be there.
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "scenes");
    std::filesystem::create_directories(m_root / "resources");
    RegisterTestComponents(registry());
    resources().SetContentRoot(m_root);
    resources().InstallSceneLoader();
  }
  ~ContentTest() override {
    // The World is dropped while its content root still exists, so nothing in it outlives the
    // files. After this, world() and the helpers built on it must not be used.
    m_world.reset();
    std::filesystem::remove_all(m_root);
  }

  platform::Resources& resources() { return world().Service<platform::Resources>(); }
  platform::ComponentRegistry& registry() { return world().Service<platform::ComponentRegistry>(); }

  /// Write a file under the content root ("scenes/A.json").
  void Write(const std::string& relative, const std::string& text) {
    const auto path = m_root / relative;
    // Lets a test write to a nested path such as "resources/a/b.json" without preparing the
    // folders.
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on return. Binary mode writes the text byte for byte.
    std::ofstream(path, std::ios::binary) << text;
  }
  /// A scene file holding `objects` (a JSON list).
  void WriteScene(const std::string& name, const std::string& objects) {
    Write("scenes/" + name + ".json", "{\"objects\": " + objects + "}");
  }
  // Takes a single root object and puts the list brackets round it, unlike WriteScene, which
  // expects the list itself.
  void WriteTemplate(const std::string& name, const std::string& root) {
    Write("resources/" + name + ".json", "{\"objects\": [" + root + "]}");
  }

  std::filesystem::path m_root;
};

}  // namespace content_test
