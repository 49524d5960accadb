// Instantiating a 200-object template (a stage-sized tree: groups of props with fields, a
// record list and references between the parts) beside its baseline: the same tree built by
// hand with World::CreateObject, AddComponent and plain field assignments. Both sides hold the
// hooks back and wake the tree at the end, as content loading does. After the usual table the
// program prints the template's time divided by the baseline's.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/benchkit/RatioReporter.h"
#include "platform/content/JsonText.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"

namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vec3;

// Changing either count also means changing the literal 200 that InstantiateTemplate checks and
// the label that main prints.
constexpr int kGroups = 9;
constexpr int kPropsPerGroup = 21;  // 1 root + 1 extra + 9 groups + 189 props = 200 objects

// Its fields cover a number, a vector, a string, a reference to a component and a reference to an
// object. Both builders chain the props of one group through next.
class Prop final : public platform::Behaviour {
 public:
  int value = 0;
  Vec3 offset{0.0f};
  std::string label;
  Ref<Prop> next;
  Ref<GameObject> show;
};

class Group final : public platform::Behaviour {
 public:
  std::vector<Ref<Prop>> props;
  platform::Color tint;
};

// A plain struct rather than a component, so it is registered with RegisterStruct to be readable
// as an element of Controller's list. BuildByHand fills it by position, so the order of the
// members matters.
struct Entry {
  int flag = -1;
  Ref<GameObject> target;
  Ref<Group> group;
};

class Controller final : public platform::Behaviour {
 public:
  std::vector<Entry> entries;
};

// The field names must match the keys that TemplateJson writes under "fields". This has to run on
// a world's registry before the template is instantiated there; the hand-built side needs no
// registration.
void Register(platform::ComponentRegistry& r) {
  r.RegisterComponent<Prop>()
      .Field("value", &Prop::value)
      .Field("offset", &Prop::offset)
      .Field("label", &Prop::label)
      .Field("next", &Prop::next)
      .Field("show", &Prop::show);
  r.RegisterComponent<Group>().Field("props", &Group::props).Field("tint", &Group::tint);
  r.RegisterStruct<Entry>()
      .Field("flag", &Entry::flag).FlagNumber()
      .Field("target", &Entry::target)
      .Field("group", &Entry::group);
  r.RegisterComponent<Controller>().Field("entries", &Controller::entries);
}

// Group 2, prop 5 gives "p2_5". The underscore keeps ids unique: without it, 1 and 11 would read
// the same as 11 and 1.
std::string PropId(int g, int p) {
  std::ostringstream id;
  id << 'p' << g << '_' << p;
  return id.str();
}

/// The template's JSON, generated so that it matches the hand-built tree exactly.
std::string TemplateJson() {
  // One pass fills both buffers, because the entries belong in the root's Controller, which the
  // document writes before the groups they point to.
  std::ostringstream groups;
  std::ostringstream entries;
  for (int g = 0; g < kGroups; ++g) {
    std::ostringstream props;
    std::ostringstream list;
    for (int p = 0; p < kPropsPerGroup; ++p) {
      const char* comma = p ? "," : "";
      props << comma << R"({"id": ")" << PropId(g, p) << R"(", "name": "Prop", "transform": {"position": [)" << p
            << R"(, 0, 0]}, "components": [{"type": "Prop", "fields": {"value": )" << p
            << R"(, "offset": [0, 1, 0], "label": "箱", "next": )";
      // Each prop names the one after it, an id that appears only later in the text. The last one
      // (p = 20) writes null, as the hand-built chain leaves its last next unset.
      if (p + 1 < kPropsPerGroup) {
        props << '"' << PropId(g, p + 1) << '"';
      } else {
        props << "null";
      }
      props << R"(, "show": "g)" << g << R"("}}]})";
      list << comma << '"' << PropId(g, p) << '"';
    }
    // The leading comma is unconditional because the Extra child always comes first in the array.
    groups << R"(,{"id": "g)" << g << R"(", "name": "Group", "transform": {"position": [0, 0, )" << g
           << R"(]}, "components": [{"type": "Group", "fields": {"tint": [1, 0.5, 0.5, 1], "props": [)" << list.str()
           << R"(]}}], "children": [)" << props.str() << "]}";
    // Both references use the same id, such as "g3": target is typed as the object and group as
    // the Group component on it.
    entries << (g ? "," : "") << R"({"flag": )" << g << R"(, "target": "g)" << g << R"(", "group": "g)" << g << "\"}";
  }
  std::ostringstream doc;
  doc << R"({"objects": [{"name": "Stage", "components": [{"type": "Controller", "fields": {"entries": [)"
      << entries.str() << R"(]}}], "children": [{"name": "Extra", "components": [{"type": "Prop"}]})" << groups.str()
      << "]}]}";
  return doc.str();
}

GameObject& BuildByHand(platform::World& world) {
  GameObject& root = world.CreateObject("Stage", nullptr, true);
  auto& controller = root.AddComponent<Controller>();
  // This Prop keeps its default values, matching the template's Extra, which has no "fields".
  world.CreateObject("Extra", &root.GetTransform(), true).AddComponent<Prop>();
  for (int g = 0; g < kGroups; ++g) {
    GameObject& groupObject = world.CreateObject("Group", &root.GetTransform(), true);
    groupObject.GetTransform().SetLocalPosition({0, 0, static_cast<float>(g)});
    auto& group = groupObject.AddComponent<Group>();
    group.tint = {1, 0.5f, 0.5f, 1};
    // Starts empty for each group, so a chain never crosses from one group into the next.
    Prop* previous = nullptr;
    for (int p = 0; p < kPropsPerGroup; ++p) {
      GameObject& propObject = world.CreateObject("Prop", &groupObject.GetTransform(), true);
      propObject.GetTransform().SetLocalPosition({static_cast<float>(p), 0, 0});
      auto& prop = propObject.AddComponent<Prop>();
      prop.value = p;
      prop.offset = {0, 1, 0};
      prop.label = "箱";
      prop.show = &groupObject;
      // The link is set one turn late, once the following prop exists; 21 props give 20 links.
      if (previous) previous->next = &prop;
      group.props.emplace_back(&prop);
      previous = &prop;
    }
    controller.entries.push_back({g, &groupObject, &group});
  }
  // Comes after the last assignment, so the tree wakes with its fields and references complete.
  world.ActivateTree(root);
  return root;
}

// The world outlives the loop, so its construction is not timed. Each tree is destroyed with the
// clock paused, which also keeps trees from piling up between iterations.
void HandBuiltTree(benchmark::State& state) {
  platform::World world;
  for (auto _ : state) {
    GameObject& root = BuildByHand(world);
    state.PauseTiming();
    world.DestroyImmediate(root);
    state.ResumeTiming();
  }
}

void InstantiateTemplate(benchmark::State& state) {
  // The process id keeps runs going on at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("hakoniwa-content-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "resources");
  std::filesystem::create_directories(dir / "scenes");
  // The temporary stream closes at the end of this statement, so the file is complete before
  // Instantiate reads it.
  std::ofstream(dir / "resources" / "Stage.json") << TemplateJson();

  platform::World world;
  Register(world.Service<platform::ComponentRegistry>());
  auto& resources = world.Service<platform::Resources>();
  resources.SetContentRoot(dir);
  // An untimed first load, which keeps first-use work out of the measurement and checks the
  // template. After SkipWithError the loop below runs no iterations, yet the directory is still
  // removed.
  if (auto warm = resources.Instantiate("Stage"); !warm) {
    state.SkipWithError(warm.Message().c_str());
  } else {
    if (world.ObjectCount() != 200) state.SkipWithError("the template does not hold 200 objects");
    world.DestroyImmediate(**warm);
  }
  for (auto _ : state) {
    auto made = resources.Instantiate("Stage");
    state.PauseTiming();
    world.DestroyImmediate(**made);
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
}

// Making and unloading n roots, for n and 4n: with a cost per root that does not grow with
// the number of siblings, the 4n case takes four times as long.
void UnloadRoots(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Declared inside the loop so that its destructor, which unloads the roots, falls within the
    // timed part.
    platform::World world;
    for (int i = 0; i < count; ++i) world.CreateObject("Root");
  }
}

// A JSON object of n keys read as content, for n and 4n: appending each key costs the same
// however many came before.
void ReadWideObject(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  std::string text = "{";
  // For three keys the text is {"k0": 0,"k1": 1,"k2": 2}. It is built once, outside the timed
  // loop.
  for (int i = 0; i < count; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": " + std::to_string(i);
  text += "}";
  for (auto _ : state) {
    auto document = platform::ReadJsonDocument<platform::Json>(text);
    benchmark::DoNotOptimize(document);
  }
}

// The arguments become part of the case names, as in "UnloadRoots/80000", which main looks up. Two
// cases being compared need the same unit, since the times kept are already scaled to it.
BENCHMARK(UnloadRoots)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadWideObject)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(HandBuiltTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(InstantiateTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchkit::RunWithRatios(argc, argv, [](const benchkit::TimeKeeper& times) {
    benchkit::PrintRatio(times, "InstantiateTemplate", "HandBuiltTree",
                         "template instantiation time / hand-built tree time (200 objects)");
    // With four times the roots, a steady cost per root prints about 4.00x, while a cost growing
    // with the number of siblings would push it towards 16x.
    benchkit::PrintRatio(times, "UnloadRoots/80000", "UnloadRoots/20000",
                         "making and unloading 80000 roots / 20000 roots (4 when linear)");
    benchkit::PrintRatio(times, "ReadWideObject/100000", "ReadWideObject/25000",
                         "reading an object of 100000 keys / 25000 keys (4 when linear)");
  });
}
