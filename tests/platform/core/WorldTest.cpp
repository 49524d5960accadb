/*
 * Checks the World's bookkeeping through its public calls: tags, hierarchy, time, scene loading,
 * seeded random numbers, services and the list of moved Transforms. Most tests change objects
 * directly and then run a frame, because Destroy and LoadScene take effect at the frame's end
 * while DestroyImmediate acts at once. Small services defined here write what they are told into
 * strings, so one comparison checks both the content and the order of calls. The math and log
 * tests need no world.
 */
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

#include "platform/core/Log.h"
#include "tests/testkit/WorldFixture.h"

using platform::GameObject;
using platform::Ref;
using platform::Result;
using platform::Vec3;
using platform::World;

namespace {

class WorldTest : public testkit::WorldFixture {};

TEST_F(WorldTest, TagLookupsSeeOnlyActiveObjectsAndFollowRetagging) {
  GameObject& a = world().CreateObject("a");
  GameObject& b = world().CreateObject("b");
  a.SetTag("Item");
  b.SetTag("Item");
  EXPECT_EQ(world().FindWithTag("Item"), &a);
  // An inactive object keeps its tag but is passed over by lookups, so b, tagged second, becomes
  // the first match.
  a.SetActive(false);
  EXPECT_EQ(world().FindWithTag("Item"), &b);
  EXPECT_EQ(world().FindGameObjectsWithTag("Item").size(), 1u);
  b.SetTag("Player");
  EXPECT_EQ(world().FindWithTag("Item"), nullptr);
  EXPECT_EQ(world().FindWithTag("Player"), &b);
  world().Destroy(b);
  Frames(1);
  EXPECT_EQ(world().FindWithTag("Player"), nullptr);
  EXPECT_EQ(world().TagCount("Player"), 0u);
}

TEST_F(WorldTest, TagListsKeepTaggingOrderThroughRemovalsRetagsAndFrameEnds) {
  std::vector<GameObject*> made;
  for (int i = 0; i < 6; ++i) {
    made.push_back(&world().CreateObject("o" + std::to_string(i)));
    made.back()->SetTag("obj");
  }
  auto names = [&] {
    std::string out;
    for (GameObject* go : world().FindGameObjectsWithTag("obj")) out += go->Name() + " ";
    return out;
  };
  // The two ways of leaving a tag list are mixed on purpose: o1 leaves by destruction and o3 by
  // retagging. Both must vanish from lookups and from the count before any frame has ended.
  world().DestroyImmediate(*made[1]);
  made[3]->SetTag("other");
  EXPECT_EQ(names(), "o0 o2 o4 o5 ");
  EXPECT_EQ(world().TagCount("obj"), 4u);
  made[3]->SetTag("obj");  // back at the end: tagged last
  world().Destroy(*made[0]);
  Frames(1);  // the frame's end closes the holes
  EXPECT_EQ(names(), "o2 o4 o5 o3 ");
  EXPECT_EQ(world().FindWithTag("obj"), made[2]);
  // Adds and removes after the holes were closed, when the entries have new positions. Taking out
  // o4 must still hit o4 and not whatever now stands where it was first put.
  world().CreateObject("o6").SetTag("obj");
  made[4]->SetTag("other");
  EXPECT_EQ(names(), "o2 o5 o3 o6 ");
  EXPECT_EQ(world().TagCount("obj"), 4u);
  EXPECT_EQ(world().TagCount("other"), 1u);
}

TEST_F(WorldTest, TransformHierarchyComposesAndKeepsWorldPoseOnReparent) {
  GameObject& parent = world().CreateObject("P");
  GameObject& child = world().CreateObject("C", &parent.GetTransform());
  parent.GetTransform().SetPosition({1, 0, 0});
  parent.GetTransform().SetRotation(platform::math::Euler(0, 90, 0));
  child.GetTransform().SetLocalPosition({0, 0, 1});
  // +z of a parent turned 90 degrees about y points along +x.
  const Vec3 p = child.GetTransform().Position();
  // The parent stands at x = 1 and the child's local offset (0, 0, 1) turns into (1, 0, 0), which
  // gives x = 2 and z = 0.
  EXPECT_NEAR(p.x, 2.0f, 1e-5f);
  EXPECT_NEAR(p.z, 0.0f, 1e-5f);
  // Detaching must rewrite the local pose so that the world pose stays: position x remains 2 and
  // forward still points along +x. The child then counts as a root beside its former parent.
  child.GetTransform().SetParent(nullptr);
  EXPECT_NEAR(child.GetTransform().Position().x, 2.0f, 1e-5f);
  EXPECT_NEAR(child.GetTransform().Forward().x, 1.0f, 1e-5f);
  EXPECT_EQ(world().Roots().size(), 2u);
}

TEST_F(WorldTest, SiblingOrderAndPathLookup) {
  GameObject& root = world().CreateObject("Canvas");
  GameObject& a = world().CreateObject("A", &root.GetTransform());
  GameObject& b = world().CreateObject("B", &root.GetTransform());
  EXPECT_EQ(b.GetTransform().SiblingIndex(), 1u);
  // Moving B to the front pushes A from index 0 to 1, so sibling indices have to be renumbered for
  // the ones that were not moved too.
  b.GetTransform().SetAsFirstSibling();
  EXPECT_EQ(&root.GetTransform().GetChild(0), &b.GetTransform());
  EXPECT_EQ(a.GetTransform().SiblingIndex(), 1u);
  EXPECT_EQ(world().Find("Canvas/A"), &a);
  // A bare name also finds an object that is not a root, while a path with a slash is followed
  // from parent to child.
  EXPECT_EQ(world().Find("B"), &b);
  EXPECT_EQ(world().Find("Canvas/Missing"), nullptr);
}

TEST_F(WorldTest, TimeScalesClampsAndOwesPhysicsSteps) {
  auto& time = world().GetTime();
  world().Step(0.05f);
  EXPECT_FLOAT_EQ(time.DeltaTime(), 0.05f);
  EXPECT_NEAR(time.FixedTime(), 0.04, 1e-9);  // two steps of 0.02, 0.01 owed
  world().Step(1.0f);  // clamped to 1/3 s
  EXPECT_FLOAT_EQ(time.DeltaTime(), 1.0f / 3.0f);
  // The clamp holds back scaled time alone; the unscaled delta still reports the whole second that
  // was passed in.
  EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), 1.0f);
  time.SetTimeScale(0.5f);
  world().Step(0.1f);
  // The scale applies to the new step: 0.1 s at half speed gives 0.05 s, well below the clamp.
  EXPECT_FLOAT_EQ(time.DeltaTime(), 0.05f);
  EXPECT_EQ(time.FrameCount(), 3);
}

TEST_F(WorldTest, SceneLoadReplacesSceneKeepsPersistentAndFailsCleanly) {
  // The loader works in two stages: it returns either an error or a function that builds the
  // scene. A bad scene is thus known before anything of the current one is torn down. The builder
  // captures the name by value because it runs after the loader has returned and the reference
  // parameter may be gone.
  world().SetSceneLoader([](World&, const std::string& name) -> Result<std::function<void(World&)>> {
    if (name == "Broken") return platform::MakeError("Broken.json: bad");
    return std::function<void(World&)>([name](World& w) { w.CreateObject(name + "Root"); });
  });
  ASSERT_TRUE(world().LoadSceneNow("First").Ok());
  GameObject& keeper = world().CreateObject("Keeper");
  world().DontDestroyOnLoad(keeper);
  // A Ref turns false once its object is destroyed, so it can be asked after the scene was
  // replaced, when a plain pointer would dangle.
  Ref<GameObject> firstRoot(world().Find("FirstRoot"));

  world().LoadScene("Second");
  EXPECT_TRUE(firstRoot);  // deferred to the end of the frame
  Frames(1);
  EXPECT_FALSE(firstRoot);
  EXPECT_NE(world().Find("SecondRoot"), nullptr);
  EXPECT_NE(world().Find("Keeper"), nullptr);
  EXPECT_EQ(world().ActiveSceneName(), "Second");

  // The failed load must leave the scene's objects and the active scene name as they were, and
  // report the loader's message in the log.
  world().LoadScene("Broken");
  Frames(1);
  EXPECT_NE(world().Find("SecondRoot"), nullptr);
  EXPECT_EQ(world().ActiveSceneName(), "Second");
  EXPECT_TRUE(log().Contains("Broken.json: bad"));
}

TEST_F(WorldTest, SeededRandomRepeats) {
  // Two separate worlds with one seed must draw the same sequence, which shows that the generator
  // belongs to the world and is not shared between them.
  World a({.seed = 7});
  World b({.seed = 7});
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(a.GetRandom().Range(0, 1000), b.GetRandom().Range(0, 1000));
  }
  // An empty range, with equal bounds, gives the bound itself.
  EXPECT_EQ(a.GetRandom().Range(3, 3), 3);
}

TEST(MathTest, EulerRoundTripsAndLookRotationFacesTarget) {
  using namespace platform;
  const Vec3 angles{30, 45, 10};
  const Vec3 back = math::ToEuler(math::Euler(angles));
  EXPECT_NEAR(back.x, 30, 1e-3);
  EXPECT_NEAR(back.y, 45, 1e-3);
  EXPECT_NEAR(back.z, 10, 1e-3);
  const Quat q = math::LookRotation({1, 0, 0});
  const Vec3 f = q * Vec3(0, 0, 1);
  EXPECT_NEAR(f.x, 1, 1e-5);
  // Turning from +z to +x about +y counts as positive, the same sense as the 90 degree yaw in the
  // hierarchy test.
  EXPECT_NEAR(math::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90, 1e-3);
}

}  // namespace

namespace {

// Services that write their name into a shared journal in the phase they share.
struct Journal final : platform::WorldService {
  std::string order;
};
// Each pair of template arguments makes a distinct type, so the world keeps a separate service for
// it, even for two recorders that share a rank.
template <platform::ServiceOrder kOrder, char kName>
struct Recorder final : platform::WorldService {
  // Asking for the Journal here creates it on first use, while the recorder itself is still being
  // created. Later recorders get the same Journal, so their letters land in one string.
  explicit Recorder(World& world) : journal(&world.Service<Journal>()) {}
  platform::ServiceOrder Order() const override { return kOrder; }
  void OnPhase(platform::FramePhase phase) override {
    if (phase == platform::FramePhase::AfterUpdate) journal->order += kName;
  }
  Journal* journal;
};

using Text = Recorder<platform::ServiceOrder::Text, 't'>;
using Devices = Recorder<platform::ServiceOrder::Devices, 'd'>;
using Pointer = Recorder<platform::ServiceOrder::Pointer, 'p'>;
using Game1 = Recorder<platform::ServiceOrder::Other, '1'>;
using Game2 = Recorder<platform::ServiceOrder::Other, '2'>;

TEST_F(WorldTest, ServicesSharingAPhaseRunInTheirNamedOrderWhateverTheOrderOfCreation) {
  world().Service<Game2>();
  world().Service<Text>();
  world().Service<Game1>();
  world().Service<Devices>();
  Frames(1);
  // A service created later still takes its rank.
  world().Service<Pointer>();
  Frames(1);
  // The two adjacent literals join into one string, one per frame. In the first, Devices precedes
  // Text, and the two services of rank Other follow in order of creation, 2 before 1. In the
  // second, Pointer comes between Devices and Text although it was created last.
  EXPECT_EQ(world().Service<Journal>().order, "dt21" "dpt21");
}

// The log keeps its latest lines only, so a long session does not grow without bound; the
// counts per level still cover every line.
TEST(LogBound, KeepsTheLatestLinesAndCountsAll) {
  platform::Log log;
  // Three times the limit makes the log drop old lines repeatedly, and the extra 5 keeps the total
  // off a multiple of it. With a limit of 100, for example, 305 lines would be written and numbers
  // 205 to 304 kept.
  const size_t total = platform::Log::kMaxEntries * 3 + 5;
  for (size_t i = 0; i < total; ++i) log.Write(i % 2 ? platform::LogLevel::Error : platform::LogLevel::Info, "line " + std::to_string(i));
  ASSERT_EQ(log.Entries().size(), platform::Log::kMaxEntries);
  EXPECT_EQ(log.Entries().back().text, "line " + std::to_string(total - 1));
  EXPECT_EQ(log.Entries().front().text, "line " + std::to_string(total - platform::Log::kMaxEntries));
  EXPECT_EQ(log.Count(platform::LogLevel::Error) + log.Count(platform::LogLevel::Info), total);
  // No later number begins with 0, so even a substring search could match nothing but the very
  // first line.
  EXPECT_FALSE(log.Contains("line 0"));
}

}  // namespace

namespace {

// A multiset keeps duplicates, so a Transform listed twice makes the comparison fail. Null
// entries, left by destroyed Transforms, are skipped.
std::multiset<std::string> NamesOf(std::span<platform::Transform* const> moved) {
  std::multiset<std::string> names;
  for (const platform::Transform* t : moved) {
    if (t) names.insert(t->GetGameObject().Name());
  }
  return names;
}

// Two mirrors of watched Transforms read one list, each from its own last clear: each sees
// every watched Transform written since then exactly once, however often it was written and
// whatever the other cleared; a destroyed one is left as null; a lagging reader's part of the
// list stays as long as what it has not read, not as long as every write since.
TEST_F(WorldTest, EveryReaderOfMovedTransformsSeesEachWriteSinceItsOwnClearOnce) {
  using Names = std::multiset<std::string>;
  GameObject& a = world().CreateObject("a");
  GameObject& b = world().CreateObject("b");
  GameObject& c = world().CreateObject("c");
  // Moved without Watch, so its name must not turn up in any of the lists below.
  world().CreateObject("unwatched").GetTransform().SetPosition(Vec3(1.0f));
  a.GetTransform().Watch();
  b.GetTransform().Watch();
  c.GetTransform().Watch();
  world().ClearMovedTransforms();
  const size_t other = world().OpenMoveReader();
  a.GetTransform().SetPosition(Vec3(1.0f));
  EXPECT_TRUE(a.GetTransform().IsListedAsMoved());
  world().ClearMovedTransforms();  // the first reader has seen a, the other has not
  // The flag follows the first reader, the one used when no reader is given: it drops on that
  // reader's clear although the other still has a to read.
  EXPECT_FALSE(a.GetTransform().IsListedAsMoved());
  a.GetTransform().SetPosition(Vec3(2.0f));
  b.GetTransform().SetPosition(Vec3(2.0f));
  b.GetTransform().SetPosition(Vec3(3.0f));
  // a was written before and after the first reader's clear, and b twice in a row, yet both
  // readers get each name once.
  EXPECT_EQ(NamesOf(world().MovedTransforms()), (Names{"a", "b"}));
  EXPECT_EQ(NamesOf(world().MovedTransforms(other)), (Names{"a", "b"}));
  world().ClearMovedTransforms(other);
  c.GetTransform().SetPosition(Vec3(1.0f));
  // b is destroyed after the other reader cleared but while the first has yet to read it, so the
  // first list must drop b without losing a or c.
  world().DestroyImmediate(b);
  EXPECT_EQ(NamesOf(world().MovedTransforms()), (Names{"a", "c"}));
  EXPECT_EQ(NamesOf(world().MovedTransforms(other)), (Names{"c"}));

  world().ClearMovedTransforms();
  world().ClearMovedTransforms(other);
  // The first reader clears every round while the other lags by 100 rounds. That makes 2000 writes
  // to two Transforms, and at each of its reads the lagging reader must still find just a and c.
  for (int round = 0; round < 1000; ++round) {
    a.GetTransform().SetPosition(Vec3(static_cast<float>(round)));
    c.GetTransform().SetPosition(Vec3(static_cast<float>(round)));
    world().ClearMovedTransforms();
    if (round % 100 == 99) {
      EXPECT_EQ(NamesOf(world().MovedTransforms(other)), (Names{"a", "c"}));
      world().ClearMovedTransforms(other);
    }
  }
  c.GetTransform().SetPosition(Vec3(0.0f));
  // The other reader last cleared in round 999, so only the write to c is unread. The bound leaves
  // room for some null entries but not for a list that grew with the 2000 writes.
  EXPECT_LE(world().MovedTransforms(other).size(), 128u);
  world().CloseMoveReader(other);
  world().ClearMovedTransforms();
  EXPECT_TRUE(world().MovedTransforms().empty());

  // Before the physics world's first clear, nothing is kept for it.
  World fresh;
  platform::Transform& t = fresh.CreateObject("t").GetTransform();
  t.Watch();
  // This world's first reader is never cleared, so it has not started: its list stays empty and
  // the moved flag stays false, while the opened reader gets every write.
  const size_t only = fresh.OpenMoveReader();
  for (int round = 0; round < 100; ++round) {
    t.SetPosition(Vec3(static_cast<float>(round)));
    EXPECT_EQ(NamesOf(fresh.MovedTransforms(only)), (Names{"t"}));
    fresh.ClearMovedTransforms(only);
  }
  EXPECT_TRUE(fresh.MovedTransforms().empty());
  EXPECT_FALSE(t.IsListedAsMoved());
  t.SetPosition(Vec3(0.0f));
  EXPECT_EQ(fresh.MovedTransforms(only).size(), 1u);
}

// What services hear of objects: activity for each object of the subtree (also while a tree
// is still being built), the tag an object leaves, and components as they are added.
struct Heard final : platform::WorldService {
  void OnObjectActivated(GameObject& object) override { log += "+" + object.Name() + " "; }
  void OnObjectDeactivated(GameObject& object) override { log += "-" + object.Name() + " "; }
  // By the time this is called the object already carries its new tag, so the old one has to be
  // passed in.
  void OnTagChanged(GameObject& object, const std::string& oldTag) override {
    log += object.Name() + ":" + oldTag + ">" + object.Tag() + " ";
  }
  void OnComponentAttached(platform::Component& component) override {
    log += "attached to " + component.GetGameObject().Name() + " ";
  }
  std::string log;
};
// A component that is not a Behaviour, to show that attachment is reported for plain components as
// well.
struct Plain final : platform::Component {};

TEST_F(WorldTest, ServicesHearActivityTagsAndComponentsOfObjects) {
  // Created before the objects so that it hears everything from the start; creating active objects
  // adds nothing to its log.
  Heard& heard = world().Service<Heard>();
  GameObject& parent = world().CreateObject("p");
  GameObject& child = world().CreateObject("c", &parent.GetTransform());
  GameObject& built = world().CreateObject("b", nullptr, true);
  child.SetTag("obj");
  child.SetTag("obj");  // the same tag: nothing changes
  parent.SetActive(false);
  parent.SetActive(true);
  built.SetActive(false);
  built.SetActive(true);
  child.AddComponent<Plain>();
  // Parents are reported before children both when switching off and on. b was made deferred and
  // its tree never activated, yet its switches are heard as well.
  EXPECT_EQ(heard.log, "c:Untagged>obj -p -c +p +c -b +b attached to c ");
}

}  // namespace
