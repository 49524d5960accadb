// Loading scenes and instantiating templates: reference remapping, hook timing, scene swaps.

#include <gtest/gtest.h>

#include "tests/platform/content/ContentFixture.h"

namespace content_test {
namespace {

using platform::GameObject;
using platform::Vec3;

// Scenes and templates are written as JSON, loaded or instantiated, and the resulting objects
// compared with what was authored. References are checked by pointer identity, which shows whether
// an instance points at its own parts or at those of another one. Hook order is read from a log
// kept as a world service. The scene tests use both the immediate load, which returns a result,
// and the requested load, which is followed by a frame before its effect is checked.
class LoadingTest : public ContentTest {
 protected:
  // Returns the log itself and not a copy, so a test can clear it and then see just the calls that
  // follow.
  std::vector<std::string>& Hooks() { return world().Service<HookLog>().calls; }
};

// A box whose holder points at its own lid, mover and waiter, directly, from a record list and
// through a logic chain.
constexpr const char* kBox = R"({
  "id": "box", "name": "Box", "tag": "Prop", "layer": 14,
  "transform": {"position": [0, 1, 0], "scale": [2, 2, 2]},
  "components": [
    {"type": "Holder", "fields": {
      "Target": "lid", "part": "lid", "follower": "lid", "logic": "move",
      "logics": ["move", "waiter"],
      "Records": [
        {"Label": "開く", "EachFlag": 3, "EachFlags": [0, 31], "State": "ANGRY",
         "OnSceneObject": "lid", "AfterExecutionLogic": "move"},
        {"EachFlag": -1}
      ]}}
  ],
  "children": [
    {"id": "lid", "name": "Lid", "components": [{"type": "Part", "fields": {"value": 7, "sibling": "lid"}}]},
    {"name": "Mover", "components": [{"type": "MoveLogic", "id": "move", "fields": {"speed": 2.5, "_afterLogics": ["waiter"]}}]},
    {"id": "waiter", "name": "Waiter", "components": [{"type": "WaitLogic"}]}
  ]
})";

TEST_F(LoadingTest, TemplateInstancesEachReferenceTheirOwnParts) {
  WriteTemplate("Props/Box", kBox);
  GameObject& stage = world().CreateObject("Stage");
  // A turned parent makes world and local poses differ. Under an unturned one, a pose wrongly
  // applied as local would still pass.
  stage.GetTransform().SetRotation(platform::math::Euler(0, 90, 0));

  // The position and rotation given here are world values and replace the root's authored position
  // of (0, 1, 0).
  auto first = resources().Instantiate("Props/Box", &stage.GetTransform(), {10, 0, 0}, platform::math::Identity());
  ASSERT_TRUE(first) << first.Message();
  // Without a pose the root keeps the template's local pose under its parent.
  auto posed = resources().Instantiate("Props/Box", &stage.GetTransform());
  ASSERT_TRUE(posed) << posed.Message();
  EXPECT_EQ((*posed)->GetTransform().LocalPosition(), Vec3(0, 1, 0));
  // The template was read once: breaking the file now does not affect later instances.
  Write("resources/Props/Box.json", "{ not json");
  // Succeeds although the file is now unreadable as JSON, so the parsed template must have been
  // kept from the first call.
  auto second = resources().Instantiate("Props/Box", &stage.GetTransform(), {-10, 0, 0}, platform::math::Identity());
  ASSERT_TRUE(second) << second.Message();

  // Both instances come from one template, so a reference left pointing into the first box would
  // fail on the second. The children are fetched by index, which relies on their keeping the order
  // in the file: lid, mover, waiter.
  for (GameObject* box : {*first, *second}) {
    SCOPED_TRACE(box == *first ? "first" : "second");
    const Holder& holder = *box->GetComponent<Holder>();
    GameObject* lid = &box->GetTransform().GetChild(0).GetGameObject();
    auto* mover = box->GetTransform().GetChild(1).GetGameObject().GetComponent<MoveLogic>();
    auto* waiter = box->GetTransform().GetChild(2).GetGameObject().GetComponent<WaitLogic>();
    // The one id "lid" fills three fields with different results: the object for Target, its Part
    // for part and its Transform for follower. The type of the field decides what the id resolves
    // to.
    EXPECT_EQ(holder.Target.Get(), lid);
    EXPECT_EQ(holder.part.Get(), lid->GetComponent<Part>());
    EXPECT_EQ(holder.follower.Get(), &lid->GetTransform());
    // "move" is the id of a component and not of an object, and resolves to that component
    // directly.
    EXPECT_EQ(holder.logic.Get(), mover);
    ASSERT_EQ(holder.logics.size(), 2u);
    EXPECT_EQ(holder.logics[1].Get(), waiter);
    // A component may refer to itself through the id of its own object.
    EXPECT_EQ(lid->GetComponent<Part>()->sibling.Get(), lid->GetComponent<Part>());
    ASSERT_EQ(mover->_afterLogics.size(), 1u);
    EXPECT_EQ(mover->_afterLogics[0].Get(), waiter);
    EXPECT_FLOAT_EQ(mover->speed, 2.5f);

    // The second record sets nothing but its flag, so its label and reference must keep their
    // defaults and take nothing over from the first record.
    ASSERT_EQ(holder.Records.size(), 2u);
    EXPECT_EQ(holder.Records[0].Label, "開く");
    EXPECT_EQ(holder.Records[0].EachFlag, 3);
    EXPECT_EQ(holder.Records[0].EachFlags, (std::vector<int>{0, 31}));
    EXPECT_EQ(holder.Records[0].State, Mood::ANGRY);
    EXPECT_EQ(holder.Records[0].OnSceneObject.Get(), lid);
    EXPECT_EQ(holder.Records[0].AfterExecutionLogic.Get(), mover);
    EXPECT_TRUE(holder.Records[1].Label.empty());
    EXPECT_FALSE(holder.Records[1].OnSceneObject.IsSet());

    EXPECT_EQ(box->Tag(), "Prop");
    EXPECT_EQ(box->Layer(), 14);
    EXPECT_EQ(box->GetTransform().LocalScale(), Vec3(2, 2, 2));
  }
  // Two calls must give two roots, even though the template behind them is shared.
  EXPECT_NE(*first, *second);
  // Placed at world positions under the turned stage; the template's own position is replaced.
  EXPECT_NEAR((*first)->GetTransform().Position().x, 10.0f, 1e-4f);
  EXPECT_NEAR((*second)->GetTransform().Position().x, -10.0f, 1e-4f);
  // A quaternion with w of 1 is no rotation. The box therefore faces straight in the world,
  // although its parent is turned by 90 degrees.
  EXPECT_NEAR((*first)->GetTransform().Rotation().w, 1.0f, 1e-5f);
  EXPECT_EQ(&(*first)->GetTransform().Parent()->GetGameObject(), &stage);
}

// The template's own field needs the template while it is still being read. Loading has to hand
// out a reference to the entry in progress, as reading the file again at that point would never
// end.
TEST_F(LoadingTest, ATemplateMayNameItselfAsAResource) {
  WriteTemplate("Spawner", R"({"name": "Spawner", "components": [{"type": "Holder", "fields": {"spawn": "Spawner"}}]})");
  auto first = resources().Instantiate("Spawner");
  ASSERT_TRUE(first) << first.Message();
  const Holder& holder = *(*first)->GetComponent<Holder>();
  ASSERT_TRUE(holder.spawn);
  // By the time Instantiate returns, the self-reference must be filled in and usable, not left in
  // a half-loaded state.
  EXPECT_TRUE(holder.spawn->IsReady());
  // Takes the loaded resource in place of a name, the way a component would spawn from its own
  // field. With no parent, the given position is both local and world.
  auto second = resources().Instantiate(holder.spawn, nullptr, {0, 5, 0}, platform::math::Identity());
  ASSERT_TRUE(second) << second.Message();
  // The new instance holds an equal resource, so spawning from a spawned object does not load a
  // second template.
  EXPECT_EQ((*second)->GetComponent<Holder>()->spawn, holder.spawn);
  EXPECT_EQ((*second)->GetTransform().Position(), Vec3(0, 5, 0));
}

TEST_F(LoadingTest, CreationHooksRunAfterEveryFieldAndReferenceIsSet) {
  // The holder comes first and points forward at a child and at a later root.
  WriteScene("Hooks", R"([
    {"name": "Root",
     "components": [{"type": "Holder", "fields": {"part": "child", "Target": "later"}}],
     "children": [
       {"id": "child", "name": "Child", "components": [{"type": "Part", "fields": {"value": 5}}]},
       {"name": "Quiet", "components": [{"type": "Part", "enabled": false}]},
       {"name": "Off", "active": false, "components": [{"type": "Part"}]}
     ]},
    {"id": "later", "name": "Later", "components": [{"type": "Part"}]}
  ])");
  ASSERT_TRUE(world().LoadSceneNow("Hooks"));

  const Holder& holder = *world().FindObjectOfType<Holder>();
  // The 5 is authored on a child listed after the holder. Had hooks run while objects were still
  // being built, the part would not yet hold its value.
  EXPECT_EQ(holder.partValueInAwake, 5);
  EXPECT_TRUE(holder.targetSetInAwake);
  // Parents before children, one root after the other; a disabled component wakes without its
  // enable hook, an inactive object not at all.
  EXPECT_EQ(Hooks(), (testkit::CallLog{"Root.Awake", "Child.Awake", "Child.OnEnable", "Quiet.Awake", "Later.Awake",
                                       "Later.OnEnable"}));
  Hooks().clear();
  // Activating the object later gives it the hooks it missed at load, Awake first. It is reached
  // through its parent's transform.
  world().Find("Root")->GetTransform().Find("Off")->GetGameObject().SetActive(true);
  EXPECT_EQ(Hooks(), (testkit::CallLog{"Off.Awake", "Off.OnEnable"}));
}

// The colour text is read as red, green, blue, alpha in pairs of hex digits: ff is 255 and gives
// 1, and 80 is 128 and gives 128/255 for green and alpha. The count of 5 is the upper end of its
// range and still accepted.
TEST_F(LoadingTest, FieldValuesOfEachKindArriveAsAuthored) {
  WriteScene("Kinds", R"([
    /* comments are allowed in content files */
    {"name": "Thing", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
     "components": [{"type": "Holder", "fields": {
       "offset": [0.5, -1, 2], "turn": [90, 0, 0], "tint": "#ff800080",
       "text": "鍵のかかった箱", "flag": true, "count": 5, "mood": "ANGRY", "Target": null}}]}
  ])");
  ASSERT_TRUE(world().LoadSceneNow("Kinds"));
  GameObject& thing = *world().Find("Thing");
  const Holder& h = *thing.GetComponent<Holder>();
  EXPECT_EQ(h.offset, Vec3(0.5f, -1, 2));
  const Vec3 up = h.turn * Vec3(0, 1, 0);  // 90 degrees about x takes +y to +z
  EXPECT_NEAR(up.z, 1.0f, 1e-5f);
  EXPECT_NEAR(h.tint.r, 1.0f, 1e-6f);
  EXPECT_NEAR(h.tint.g, 128.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(h.tint.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(h.text, "鍵のかかった箱");
  EXPECT_TRUE(h.flag);
  EXPECT_EQ(h.count, 5);
  EXPECT_EQ(h.mood, Mood::ANGRY);
  // An explicit null leaves the reference unset and is not reported as dangling.
  EXPECT_FALSE(h.Target.IsSet());
  EXPECT_EQ(thing.GetTransform().Position(), Vec3(1, 2, 3));
  // Rotations are authored in degrees: a quarter turn about y takes the forward axis from +z to
  // +x.
  EXPECT_NEAR(thing.GetTransform().Forward().x, 1.0f, 1e-5f);
}

TEST_F(LoadingTest, SceneLoadReplacesTheLoadedSceneAndAFailedOneChangesNothing) {
  WriteScene("A", R"([{"name": "A1"}, {"name": "A2", "children": [{"name": "A3"}]}])");
  WriteScene("B", R"([{"name": "B1"}])");
  WriteScene("Broken", R"([{"name": "X", "components": [{"type": "Nope"}]}])");

  ASSERT_TRUE(world().LoadSceneNow("A"));
  EXPECT_EQ(world().ObjectCount(), 3u);
  // Belongs to no content file, so it can outlast the swap only through the DontDestroyOnLoad
  // call.
  GameObject& keeper = world().CreateObject("Keeper");
  world().DontDestroyOnLoad(keeper);

  // Gives no result back to check, so one frame is run before looking at the world.
  world().LoadScene("B");
  Frames(1);
  EXPECT_EQ(world().ActiveSceneName(), "B");
  EXPECT_EQ(world().Find("A1"), nullptr);
  EXPECT_EQ(world().Find("A3"), nullptr);
  EXPECT_NE(world().Find("B1"), nullptr);
  EXPECT_NE(world().Find("Keeper"), nullptr);
  // B1 and Keeper. The three objects of A are gone, including the nested A3.
  EXPECT_EQ(world().ObjectCount(), 2u);

  world().LoadScene("Broken");
  Frames(1);
  EXPECT_EQ(world().ActiveSceneName(), "B");
  EXPECT_NE(world().Find("B1"), nullptr);
  EXPECT_EQ(world().ObjectCount(), 2u);
  // With no return value to carry the error, the failure shows up in the log as file, pointer and
  // message joined by colons.
  EXPECT_TRUE(log().Contains("scenes/Broken.json:/objects/0/components/0/type: unknown component type \"Nope\""));
}

}  // namespace
}  // namespace content_test
