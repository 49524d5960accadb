#include <gtest/gtest.h>

#include "tests/testkit/WorldFixture.h"

using platform::GameObject;
using platform::Ref;
using testkit::CallLog;
using testkit::RecordingBehaviour;

namespace {

class Lifecycle : public testkit::WorldFixture {
 protected:
  CallLog calls;
};

TEST_F(Lifecycle, AddComponentOnActiveObjectRunsCreationAndEnableAtOnceStartNextFrame) {
  GameObject& go = world().CreateObject("A");
  go.AddComponent<RecordingBehaviour>(calls, "A");
  EXPECT_EQ(calls, (CallLog{"A.Awake", "A.OnEnable"}));
  Frames(1, 0.02f);
  EXPECT_EQ(calls, (CallLog{"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update",
                            "A.LateUpdate"}));
}

TEST_F(Lifecycle, DeferredTreeWakesParentsBeforeChildren) {
  GameObject& root = world().CreateObject("Root", nullptr, true);
  GameObject& child = world().CreateObject("Child", &root.GetTransform(), true);
  child.AddComponent<RecordingBehaviour>(calls, "Child");
  root.AddComponent<RecordingBehaviour>(calls, "Root1");
  root.AddComponent<RecordingBehaviour>(calls, "Root2");
  EXPECT_TRUE(calls.empty());
  world().ActivateTree(root);
  EXPECT_EQ(calls, (CallLog{"Root1.Awake", "Root1.OnEnable", "Root2.Awake", "Root2.OnEnable",
                            "Child.Awake", "Child.OnEnable"}));
}

TEST_F(Lifecycle, InactiveObjectDefersCreationUntilActivated) {
  GameObject& parent = world().CreateObject("P");
  parent.SetActive(false);
  GameObject& child = world().CreateObject("C", &parent.GetTransform());
  child.AddComponent<RecordingBehaviour>(calls, "C");
  Frames(2, 0.02f);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(child.ActiveInHierarchy());
  parent.SetActive(true);
  EXPECT_EQ(calls, (CallLog{"C.Awake", "C.OnEnable"}));
  calls.clear();
  parent.SetActive(false);
  EXPECT_EQ(calls, (CallLog{"C.OnDisable"}));
  calls.clear();
  parent.SetActive(true);
  Frames(1, 0.02f);
  // Re-enabling runs OnEnable again but Start only once, in the next start phase.
  EXPECT_EQ(calls, (CallLog{"C.OnEnable", "C.Start", "C.FixedUpdate", "C.Update", "C.LateUpdate"}));
}

TEST_F(Lifecycle, EnabledSwitchStopsHooksButNotCreation) {
  GameObject& go = world().CreateObject("A");
  auto& b = go.AddComponent<RecordingBehaviour>(calls, "A");
  Frames(1, 0.02f);
  calls.clear();
  b.SetEnabled(false);
  Frames(1, 0.02f);
  EXPECT_EQ(calls, (CallLog{"A.OnDisable"}));
  calls.clear();
  b.SetEnabled(true);
  Frames(1, 0.02f);
  EXPECT_EQ(calls, (CallLog{"A.OnEnable", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, DestructionTakesEffectAtEndOfFrameChildrenFirst) {
  GameObject& parent = world().CreateObject("P");
  GameObject& child = world().CreateObject("C", &parent.GetTransform());
  parent.AddComponent<RecordingBehaviour>(calls, "P");
  child.AddComponent<RecordingBehaviour>(calls, "C");
  Frames(1, 0.02f);
  calls.clear();

  Ref<GameObject> parentRef(parent);
  Ref<RecordingBehaviour> childBehaviour(child.GetComponent<RecordingBehaviour>());
  world().Destroy(parent);
  // Still present until the end of the frame.
  EXPECT_TRUE(parentRef);
  EXPECT_TRUE(childBehaviour);
  Frames(1, 0.02f);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childBehaviour);
  // The doomed objects still ran their frame, then were torn down.
  EXPECT_EQ(calls, (CallLog{"P.FixedUpdate", "C.FixedUpdate", "P.Update", "C.Update", "P.LateUpdate",
                            "C.LateUpdate", "P.OnDisable", "C.OnDisable", "C.OnDestroy",
                            "P.OnDestroy"}));
  EXPECT_EQ(world().ObjectCount(), 0u);
}

// A behaviour that destroys another object and adds a component while the frame walks.
class Meddler : public platform::Behaviour {
 public:
  Ref<GameObject> victim;
  CallLog* calls = nullptr;
  void Update() override {
    if (GameObject* v = victim.Get()) {
      GetWorld().Destroy(*v);
      GetGameObject().AddComponent<RecordingBehaviour>(*calls, "Late");
    }
  }
};

TEST_F(Lifecycle, ChangesDuringTheWalkDoNotDisturbIt) {
  GameObject& a = world().CreateObject("A");
  GameObject& b = world().CreateObject("B");
  auto& m = a.AddComponent<Meddler>();
  m.calls = &calls;
  m.victim = &b;
  b.AddComponent<RecordingBehaviour>(calls, "B");
  Frames(1, 0.02f);
  // B was asked to die during A's Update yet still finished this frame; Late was created
  // mid-walk and waits for its Start.
  EXPECT_EQ(calls, (CallLog{"B.Awake", "B.OnEnable", "B.Start", "B.FixedUpdate", "Late.Awake",
                            "Late.OnEnable", "B.Update", "B.LateUpdate", "B.OnDisable",
                            "B.OnDestroy"}));
  calls.clear();
  Frames(1, 0.02f);
  EXPECT_EQ(calls, (CallLog{"Late.Start", "Late.FixedUpdate", "Late.Update", "Late.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyListenerRunsAfterDestroyHooks) {
  GameObject& go = world().CreateObject("A");
  go.AddComponent<RecordingBehaviour>(calls, "A");
  go.AddDestroyListener([&] { calls.push_back("listener"); });
  calls.clear();
  world().Destroy(go);
  Frames(1, 0.02f);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "A.OnDestroy");
  EXPECT_EQ(calls.back(), "listener");
}

}  // namespace

namespace {

// Hooks are skipped only where a behaviour has the empty one: each hook on its own, and an
// override reached through a base that has none keeps being called.
struct OnlyFixed : platform::Behaviour {
  void FixedUpdate() override { ++fixed; }
  int fixed = 0;
};
struct NoHooks : platform::Behaviour {};
struct LateOnly : NoHooks {
  void LateUpdate() override { ++late; }
  int late = 0;
};

TEST_F(Lifecycle, EmptyHooksAreSkippedHookByHookAndOverridesKeepRunning) {
  GameObject& go = world().CreateObject("A");
  auto& fixed = go.AddComponent<OnlyFixed>();
  auto& late = go.AddComponent<LateOnly>();
  go.AddComponent<NoHooks>();
  Frames(5, 0.02f);
  EXPECT_EQ(fixed.fixed, 5);
  EXPECT_EQ(late.late, 5);
  go.SetActive(false);
  Frames(2, 0.02f);
  go.SetActive(true);
  Frames(3, 0.02f);
  EXPECT_EQ(fixed.fixed, 8);
  EXPECT_EQ(late.late, 8);
}

}  // namespace

namespace {

struct UpdateOnly : platform::Behaviour {
  UpdateOnly(CallLog& calls, std::string name) : calls(&calls), name(std::move(name)) {}
  void Update() override { calls->push_back(name + ".Update"); }
  CallLog* calls;
  std::string name;
};

// Each hook walks only the behaviours that may have it. Those dropped for an empty hook and
// those destroyed leave holes that are closed between frames; the behaviours after a hole
// keep their order, and destroying one after the holes were closed takes out that one only.
TEST_F(Lifecycle, HookWalksKeepTheOrderOfAddingAsBehavioursLeaveAndCome) {
  GameObject& go = world().CreateObject("A");
  go.AddComponent<NoHooks>();
  go.AddComponent<RecordingBehaviour>(calls, "R1");
  go.AddComponent<NoHooks>();
  go.AddComponent<UpdateOnly>(calls, "U2");
  auto& r3 = go.AddComponent<RecordingBehaviour>(calls, "R3");
  go.AddComponent<NoHooks>();
  go.AddComponent<RecordingBehaviour>(calls, "R4");
  Frames(2, 0.02f);  // the empty hooks ran once, then their behaviours left the walks
  calls.clear();
  world().Destroy(r3);
  Frames(1, 0.02f);
  EXPECT_EQ(calls, (CallLog{"R1.FixedUpdate", "R3.FixedUpdate", "R4.FixedUpdate", "R1.Update", "U2.Update",
                            "R3.Update", "R4.Update", "R1.LateUpdate", "R3.LateUpdate", "R4.LateUpdate",
                            "R3.OnDisable", "R3.OnDestroy"}));
  calls.clear();
  go.AddComponent<NoHooks>();
  go.AddComponent<UpdateOnly>(calls, "U5");
  auto& r6 = go.AddComponent<RecordingBehaviour>(calls, "R6");
  Frames(2, 0.02f);
  calls.clear();
  world().Destroy(r6);
  Frames(1, 0.02f);
  EXPECT_EQ(calls, (CallLog{"R1.FixedUpdate", "R4.FixedUpdate", "R6.FixedUpdate", "R1.Update", "U2.Update",
                            "R4.Update", "U5.Update", "R6.Update", "R1.LateUpdate", "R4.LateUpdate",
                            "R6.LateUpdate", "R6.OnDisable", "R6.OnDestroy"}));
  calls.clear();
  Frames(1, 0.02f);
  EXPECT_EQ(calls, (CallLog{"R1.FixedUpdate", "R4.FixedUpdate", "R1.Update", "U2.Update", "R4.Update",
                            "U5.Update", "R1.LateUpdate", "R4.LateUpdate"}));
}

}  // namespace
