// Trigger and collision notifications: who hears what, when, and in which order.

#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/TriggerListener.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using testkit::CallLog;

// Turns each trigger or collision callback into one line, "<own name>.<event>(<other object's
// name>)", appended to a log shared with the other recorders. The order of lines is therefore the
// order of delivery across objects, which the tests compare directly.
class ContactRecorder : public Behaviour, public TriggerListener, public CollisionListener {
 public:
  ContactRecorder(CallLog& calls, std::string name) : m_calls(&calls), m_name(std::move(name)) {}
  void OnTriggerEnter(Collider& other) override { Record("TriggerEnter", other); }
  void OnTriggerStay(Collider& other) override { Record("TriggerStay", other); }
  void OnTriggerExit(Collider& other) override { Record("TriggerExit", other); }
  void OnCollisionEnter(const Collision& c) override {
    // Copied before the line is logged. A later enter overwrites it, so it holds the most recent
    // one for a test to inspect after stepping.
    lastEnter = c;
    Record("CollisionEnter", *c.collider);
  }
  void OnCollisionStay(const Collision& c) override { Record("CollisionStay", *c.collider); }
  void OnCollisionExit(const Collision& c) override { Record("CollisionExit", *c.collider); }

  // Optional hook; when empty it is skipped. It runs inside the callback, after the enter line is
  // logged, so whatever it sets off appears later in the log.
  std::function<void()> onTriggerEnter;
  Collision lastEnter;

 private:
  void Record(const char* what, Collider& other) {
    m_calls->push_back(m_name + "." + what + "(" + other.GetGameObject().Name() + ")");
    // The conversion to std::string makes this compare text; comparing the two const char* values
    // directly would compare addresses.
    if (std::string(what) == "TriggerEnter" && onTriggerEnter) onTriggerEnter();
  }
  // Not owned. The log must outlive the recorder, including the callbacks sent while the world is
  // torn down.
  CallLog* m_calls;
  std::string m_name;
};

class Contacts : public PhysicsFixture {
 protected:
  // Without gravity a ball keeps the velocity it was given, so positions can be worked out as
  // start plus velocity times 0.02 s per step.
  void SetUp() override { physics().SetGravity(Vec3(0)); }
  // Tearing the World down ends every contact, and the recorders write into `calls`.
  void TearDown() override { m_world.reset(); }

  // A box with faces at -1 and 1 on each axis and no Rigidbody, so it is static. Each call points
  // triggerLog at the new recorder, which matters when a test rebuilds the world.
  BoxCollider& TriggerVolume() {
    BoxCollider& t = Box("Trigger", {0, 0, 0}, {2, 2, 2});
    t.SetTrigger(true);
    triggerLog = &t.GetGameObject().AddComponent<ContactRecorder>(calls, "Trigger");
    return t;
  }
  // A dynamic sphere of radius 0.25 whose recorder carries the object's name, so the same name
  // appears on either side of a log line.
  SphereCollider& Ball(const char* name, const Vec3& position, const Vec3& velocity = Vec3(0)) {
    SphereCollider& s = Sphere(name, position, 0.25f);
    s.GetGameObject().AddComponent<Rigidbody>().SetVelocity(velocity);
    s.GetGameObject().AddComponent<ContactRecorder>(calls, name);
    return s;
  }
  // Matches whole lines, so the listener, the event and the other object must all agree.
  int Count(const std::string& line) const { return static_cast<int>(std::count(calls.begin(), calls.end(), line)); }

  // As a member of the derived class this is destroyed before the inherited m_world, which is why
  // TearDown resets the world first.
  CallLog calls;
  ContactRecorder* triggerLog = nullptr;
};

// The ball touches while |x| < 1 + 0.25. With x = -2 + 0.1n after n steps, that holds from n = 8
// (-1.2) to n = 32 (1.2): one enter, 24 stays, then the exit at n = 33. Forty steps carry it on to
// x = 2.
TEST_F(Contacts, TriggerSeesEnterOneStayPerStepAndExit) {
  TriggerVolume();
  SphereCollider& ball = Ball("Ball", {-2, 0, 0}, {5, 0, 0});  // 0.1 per step
  std::vector<std::pair<uint64_t, std::string>> timeline;
  for (int i = 0; i < 40; ++i) {
    // Stepping singly and remembering the old log size lets the new lines be tagged with the step
    // that produced them.
    const size_t before = calls.size();
    Steps(1);
    for (size_t j = before; j < calls.size(); ++j) timeline.emplace_back(physics().StepCount(), calls[j]);
  }
  ASSERT_FALSE(timeline.empty());
  // Inside from x = -1.25 to 1.25: 26 steps of travel, seen from both sides.
  EXPECT_EQ(Count("Trigger.TriggerEnter(Ball)"), 1);
  EXPECT_EQ(Count("Ball.TriggerEnter(Trigger)"), 1);
  EXPECT_EQ(Count("Trigger.TriggerExit(Ball)"), 1);
  EXPECT_EQ(Count("Ball.TriggerExit(Trigger)"), 1);
  const int stays = Count("Trigger.TriggerStay(Ball)");
  EXPECT_NEAR(stays, 24, 1);
  EXPECT_EQ(Count("Ball.TriggerStay(Trigger)"), stays);
  // One notification per side per step, in order: enter, stays, exit.
  std::vector<std::string> triggerSide;
  uint64_t lastStep = 0;
  for (const auto& [step, line] : timeline) {
    // rfind with position 0 can match only at the start, so this keeps the lines heard by the
    // trigger and drops the ball's.
    if (line.rfind("Trigger.", 0) != 0) continue;
    if (!triggerSide.empty()) {
      // Fails both on two lines in one step (difference 0) and on a skipped step (difference 2 or
      // more).
      EXPECT_EQ(step, lastStep + 1) << line;
    }
    lastStep = step;
    triggerSide.push_back(line);
  }
  EXPECT_EQ(triggerSide.front(), "Trigger.TriggerEnter(Ball)");
  EXPECT_EQ(triggerSide.back(), "Trigger.TriggerExit(Ball)");
  EXPECT_GT(Pos(ball).x, 1.25f);
}

struct EndCase {
  const char* name;
  std::function<void(World&, SphereCollider&)> end;
  bool atOnce;  // the exit arrives inside the call (destruction: at the end of the frame)
};

TEST_F(Contacts, ColliderThatGoesAwayMidContactEndsWithExit) {
  const EndCase cases[] = {
      {"DeactivateObject", [](World&, SphereCollider& b) { b.GetGameObject().SetActive(false); }, true},
      {"DisableCollider", [](World&, SphereCollider& b) { b.SetEnabled(false); }, true},
      {"RemoveBody", [](World& w, SphereCollider& b) { w.Destroy(*b.GetGameObject().GetComponent<Rigidbody>()); },
       false},  // a static ball and a static trigger do not meet
      {"DestroyObject", [](World& w, SphereCollider& b) { w.Destroy(b.GetGameObject()); }, false},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Replacing the world ends the previous case's contacts and logs their exits, so the log is
    // cleared afterwards. Gravity has to be set again because SetUp changed it on the old world.
    m_world = std::make_unique<World>();
    physics().SetGravity(Vec3(0));
    calls.clear();
    TriggerVolume();
    SphereCollider& ball = Ball("Ball", {0, 0, 0});
    // The ball rests inside the trigger: step one gives the enter, steps two and three the two
    // stays.
    Steps(3);
    EXPECT_EQ(Count("Trigger.TriggerEnter(Ball)"), 1);
    EXPECT_EQ(Count("Trigger.TriggerStay(Ball)"), 2);
    c.end(world(), ball);
    if (c.atOnce) {
      EXPECT_EQ(Count("Trigger.TriggerExit(Ball)"), 1) << "inside the call";
    }
    Steps(3);
    EXPECT_EQ(Count("Trigger.TriggerExit(Ball)"), 1);
    // Destruction waits for the end of the frame, after that frame's step.
    EXPECT_EQ(Count("Trigger.TriggerStay(Ball)"), c.atOnce ? 2 : 3) << "nothing after the exit";
  }
}

TEST_F(Contacts, ReactivatedBodyEntersAgain) {
  TriggerVolume();
  SphereCollider& ball = Ball("Ball", {0, 0, 0});
  Steps(2);
  ball.GetGameObject().SetActive(false);
  Steps(2);
  ball.GetGameObject().SetActive(true);
  Steps(1);
  // The deactivated ball's own behaviours are already inactive when its exit goes out.
  EXPECT_EQ(calls, (CallLog{"Trigger.TriggerEnter(Ball)", "Ball.TriggerEnter(Trigger)", "Trigger.TriggerStay(Ball)",
                            "Ball.TriggerStay(Trigger)", "Trigger.TriggerExit(Ball)", "Trigger.TriggerEnter(Ball)",
                            "Ball.TriggerEnter(Trigger)"}));
}

// The balls' centres are 1 apart and their radii add up to 0.5, so they don't touch each other and
// log nothing between them. Late has the smaller x, so sorting by ascending position would give a
// different order.
TEST_F(Contacts, SimultaneousEventsInColliderCreationOrder) {
  TriggerVolume();
  Ball("Early", {0.5f, 0, 0});
  Ball("Late", {-0.5f, 0, 0});
  Steps(1);
  EXPECT_EQ(calls, (CallLog{"Trigger.TriggerEnter(Early)", "Early.TriggerEnter(Trigger)",
                            "Trigger.TriggerEnter(Late)", "Late.TriggerEnter(Trigger)"}));
}

TEST_F(Contacts, ColliderLeavingEndsItsOwnPairsInOrderAndNoOthers) {
  // "Mid" was made between "Left" and "Right": it is the high side of one pair and the low
  // side of the other. "Other" touches only "Left".
  BoxCollider& left = Box("Left", {-1, 0, 0}, {1.6f, 1, 1});
  left.SetTrigger(true);
  left.GetGameObject().AddComponent<ContactRecorder>(calls, "Left");
  // Mid spans x -0.25 to 0.25, Left ends at -0.2 and Right starts at 0.2, so Mid overlaps both by
  // 0.05 while Left and Right stay apart.
  SphereCollider& mid = Ball("Mid", {0, 0, 0});
  BoxCollider& right = Box("Right", {1, 0, 0}, {1.6f, 1, 1});
  right.SetTrigger(true);
  right.GetGameObject().AddComponent<ContactRecorder>(calls, "Right");
  Ball("Other", {-1.5f, 0, 0});
  Steps(1);
  calls.clear();
  mid.SetEnabled(false);
  // No step has run since the disable, so the exits come from within the call. Mid's object is
  // still active, so Mid hears its own exits, unlike a deactivated object.
  EXPECT_EQ(calls, (CallLog{"Left.TriggerExit(Mid)", "Mid.TriggerExit(Left)", "Mid.TriggerExit(Right)",
                            "Right.TriggerExit(Mid)"}));
  calls.clear();
  Steps(1);
  // The surviving pair continues with a stay; an enter here would mean it had been dropped and
  // found again.
  EXPECT_EQ(calls, (CallLog{"Left.TriggerStay(Other)", "Other.TriggerStay(Left)"}));
}

TEST_F(Contacts, ListenersAddedOrRemovedMidContactAreHeardFromTheNextStep) {
  TriggerVolume();
  // The ball's collider sits on a child; its body (and later a listener) on the parent.
  GameObject& body = Object("Body", {0, 0, 0});
  body.AddComponent<Rigidbody>();
  GameObject& ball = Object("Ball", {0, 0, 0}, &body);
  ball.AddComponent<SphereCollider>().SetRadius(0.25f);
  Steps(2);
  calls.clear();
  auto& late = body.AddComponent<ContactRecorder>(calls, "Body");
  Steps(1);
  // The recorder on the body's object hears contacts of the child's collider, while the trigger's
  // line names the collider's object, Ball. Joining mid-contact brings a stay, not a late enter.
  EXPECT_EQ(calls, (CallLog{"Trigger.TriggerStay(Ball)", "Body.TriggerStay(Trigger)"}));
  calls.clear();
  world().Destroy(late);
  Steps(2);
  EXPECT_EQ(calls, (CallLog{"Trigger.TriggerStay(Ball)", "Body.TriggerStay(Trigger)", "Trigger.TriggerStay(Ball)"}))
      << "gone at the end of the first frame";
  calls.clear();
  ball.AddComponent<ContactRecorder>(calls, "Ball");  // on the collider's own object
  Steps(1);
  EXPECT_EQ(calls, (CallLog{"Trigger.TriggerStay(Ball)", "Ball.TriggerStay(Trigger)"}));
}

TEST_F(Contacts, APairNobodyHearsIsHeardFromTheStepAfterAListenerComes) {
  // Neither side listens for a while (the physics world stops looking), then one does.
  BoxCollider& quiet = Box("Quiet", {0, 0, 0}, {2, 2, 2});
  quiet.SetTrigger(true);
  SphereCollider& ball = Sphere("Ball", {0, 0, 0}, 0.25f);
  ball.GetGameObject().AddComponent<Rigidbody>();
  Steps(3);
  EXPECT_TRUE(calls.empty());
  auto& late = ball.GetGameObject().AddComponent<ContactRecorder>(calls, "Ball");
  Steps(1);
  // The contact began before anyone listened, so the newcomer starts with a stay here too.
  EXPECT_EQ(calls, (CallLog{"Ball.TriggerStay(Quiet)"}));
  calls.clear();
  world().Destroy(late);
  Steps(3);
  EXPECT_EQ(calls, (CallLog{"Ball.TriggerStay(Quiet)"})) << "gone at the end of the first frame";
  calls.clear();
  quiet.GetGameObject().AddComponent<ContactRecorder>(calls, "Quiet");
  Steps(1);
  EXPECT_EQ(calls, (CallLog{"Quiet.TriggerStay(Ball)"}));
}

TEST_F(Contacts, ListenerDisablingAColliderGetsTheExitAfterTheEnter) {
  TriggerVolume();
  SphereCollider& ball = Ball("Ball", {0, 0, 0});
  triggerLog->onTriggerEnter = [&] { ball.SetEnabled(false); };
  Steps(2);
  // Disabling the ball inside the trigger's enter doesn't cut off the ball's own enter: both sides
  // hear it before either hears the exit. The second step adds no stay.
  EXPECT_EQ(calls, (CallLog{"Trigger.TriggerEnter(Ball)", "Ball.TriggerEnter(Trigger)", "Trigger.TriggerExit(Ball)",
                            "Ball.TriggerExit(Trigger)"}));
}

TEST_F(Contacts, WhoMeetsWhom) {
  // Kinematic against static solid reports nothing, static against static never meets; a
  // trigger on either side of a kinematic body does report.
  Box("StaticSolid", {0, 0, 0}, {2, 2, 2}).GetGameObject().AddComponent<ContactRecorder>(calls, "StaticSolid");
  BoxCollider& staticTrigger = Box("StaticTrigger", {0, 0, 0}, {1, 1, 1});
  staticTrigger.SetTrigger(true);
  staticTrigger.GetGameObject().AddComponent<ContactRecorder>(calls, "StaticTrigger");
  // Spans x 0 to 1, overlapping the solid (-1 to 1) and the static trigger (-0.5 to 0.5). All
  // three boxes overlap, so a missing line comes from the kind of pair, not from distance.
  BoxCollider& kinematic = Box("Kinematic", {0.5f, 0, 0}, {1, 1, 1});
  kinematic.GetGameObject().AddComponent<Rigidbody>().SetKinematic(true);
  kinematic.GetGameObject().AddComponent<ContactRecorder>(calls, "Kinematic");
  Steps(1);
  EXPECT_EQ(calls, (CallLog{"StaticTrigger.TriggerEnter(Kinematic)", "Kinematic.TriggerEnter(StaticTrigger)"}));
  calls.clear();
  kinematic.SetTrigger(true);
  Steps(1);
  // Becoming a trigger starts the pair with the solid, which was silent before, whereas the pair
  // with the static trigger carries on as a stay.
  EXPECT_EQ(calls, (CallLog{"StaticSolid.TriggerEnter(Kinematic)", "Kinematic.TriggerEnter(StaticSolid)",
                            "StaticTrigger.TriggerStay(Kinematic)", "Kinematic.TriggerStay(StaticTrigger)"}));
}

TEST_F(Contacts, BodyOwnTriggerDoesNotReportItsBody) {
  GameObject& root = Object("Player", {0, 0, 0});
  root.AddComponent<Rigidbody>();
  root.AddComponent<ContactRecorder>(calls, "Player");
  root.AddComponent<CapsuleCollider>();
  // The sensor is a child of the object holding the body, so it shares that body with the capsule
  // it overlaps. A report between them would reach the recorder on the root.
  Box("Sensor", {0, 0, 0}, {1, 1, 1}, 0, &root).SetTrigger(true);
  Steps(3);
  EXPECT_EQ(calls, CallLog{});
}

TEST_F(Contacts, LandingCrateCollidesAndStaysWithoutFlicker) {
  physics().SetGravity({0, -9.81f, 0});
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10}).GetGameObject().AddComponent<ContactRecorder>(calls, "Floor");
  // The crate's underside starts at y = 0.5 and the floor's top is at 0. Falling 0.5 takes about
  // 0.32 s, or 16 steps, and ends near 3.1 units per second, leaving over 80 steps of rest.
  BoxCollider& crate = Box("Crate", {0, 1, 0}, {1, 1, 1});
  crate.GetGameObject().AddComponent<Rigidbody>();
  auto& crateLog = crate.GetGameObject().AddComponent<ContactRecorder>(calls, "Crate");
  Steps(100);
  EXPECT_EQ(Count("Crate.CollisionEnter(Floor)"), 1);
  EXPECT_EQ(Count("Floor.CollisionEnter(Crate)"), 1);
  EXPECT_EQ(Count("Crate.CollisionExit(Floor)"), 0) << "a resting contact does not flicker";
  EXPECT_GT(Count("Crate.CollisionStay(Floor)"), 60);
  // Stops the test here if there are no contacts; otherwise the loop below would pass without
  // checking anything.
  ASSERT_FALSE(crateLog.lastEnter.contacts.empty());
  for (const ContactPoint& cp : crateLog.lastEnter.contacts) {
    EXPECT_NEAR(cp.normal.y, 1.0f, 1e-3f) << "from the floor towards the crate";
    EXPECT_NEAR(cp.point.y, 0.0f, 0.05f);
  }
  // The record describes the other side: the floor has no Rigidbody, hence null, but its game
  // object is still given.
  EXPECT_EQ(crateLog.lastEnter.rigidbody, nullptr);
  EXPECT_EQ(crateLog.lastEnter.gameObject->Name(), "Floor");
  EXPECT_LT(crateLog.lastEnter.relativeVelocity.y, -1.0f) << "the crate was falling onto the floor";
  // Lifts the crate well clear of the floor; a single step of falling can't bring it back, so that
  // step must report the exit.
  crate.GetTransform().SetPosition({0, 5, 0});
  Steps(1);
  EXPECT_EQ(Count("Crate.CollisionExit(Floor)"), 1);
  EXPECT_EQ(Count("Floor.CollisionExit(Crate)"), 1);
}

}  // namespace
}  // namespace physics_test
