// Waiting for a tween from a routine, and what stops a tween early.

#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/tween/Tweens.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using platform::Vec3;

// Moves an object and notes the frame and position at which the routine went on.
class Mover : public platform::Behaviour {
 public:
  explicit Mover(platform::GameObject& moved) : m_moved(moved) {}
  void Go(Vec3 to, float duration) { platform::StartRoutine(*this, Move(to, duration)); }

  // Held as a Ref because the object may be destroyed while the routine is suspended; Move tests
  // it before reading the position.
  platform::Ref<platform::GameObject> m_moved;
  platform::TweenHandle m_tween;
  // Stays -1 until the routine gets past its co_await, so a test can tell "still waiting" from any
  // real frame number.
  int64_t m_resumedFrame = -1;
  Vec3 m_resumedAt{0.0f};

 private:
  platform::Routine Move(Vec3 to, float duration) {
    m_tween = platform::MovePosition(*m_moved, to, duration);
    co_await m_tween;
    m_resumedFrame = GetWorld().GetTime().FrameCount();
    if (m_moved) m_resumedAt = m_moved->GetTransform().Position();
  }
};

class TweenLifetimeTest : public testkit::WorldFixture {};

TEST_F(TweenLifetimeTest, RoutineResumesInTheFrameTheTweenCompletes) {
  auto& moved = world().CreateObject("Box");
  auto& mover = world().CreateObject("Logic").AddComponent<Mover>(moved);
  Frames(1);
  // At 60 frames a second 0.5 s takes 30 frames. The first step falls in frame 2, so frame 30 is
  // still one short and the tween completes in frame 31.
  mover.Go({0, 0, 4}, 0.5f);  // between frames 1 and 2
  Frames(29);
  EXPECT_EQ(mover.m_resumedFrame, -1);
  Frames(1);
  EXPECT_EQ(mover.m_resumedFrame, 31);
  EXPECT_EQ(mover.m_resumedAt, Vec3(0, 0, 4));
}

TEST_F(TweenLifetimeTest, AwaitingATemporaryHandleWorks) {
  struct Once : platform::Behaviour {
    platform::Routine Run(platform::GameObject* go) {
      // The temporary handle lives in the coroutine frame until the whole co_await expression
      // ends, so it outlasts the suspension without a named variable.
      co_await platform::MovePosition(*go, {1, 0, 0}, 0.1f);
      done = true;
    }
    bool done = false;
  };
  auto& moved = world().CreateObject("Box");
  auto& once = world().CreateObject("Logic").AddComponent<Once>();
  platform::StartRoutine(once, once.Run(&moved));
  // 0.1 s is six frames: five leave the tween running and the sixth completes it.
  Frames(5);
  EXPECT_FALSE(once.done);
  Frames(1);
  EXPECT_TRUE(once.done);
}

// What stops a running tween: each case acts on the world halfway through a 1 s tween.
struct StopCase {
  const char* label;
  std::function<void(platform::World&, platform::GameObject& moved, platform::GameObject& link,
                     platform::TweenHandle&)>
      stop;
  // False only where the moved object itself is destroyed; losing the link ends the tween but
  // leaves the object.
  bool movedSurvives;
  int framesToStop;  // destruction takes effect at the end of the next frame
};

const StopCase kStops[] = {
    {"Kill", [](auto&, auto&, auto&, platform::TweenHandle& t) { t.Kill(); }, true, 0},
    {"KillAllOfTheObject",
     [](platform::World& w, platform::GameObject& m, auto&, auto&) { w.Service<platform::Tweens>().Kill(m); }, true, 0},
    {"DeactivateObject", [](auto&, platform::GameObject& m, auto&, auto&) { m.SetActive(false); }, true, 0},
    {"DeactivateParent",
     [](auto&, platform::GameObject& m, auto&, auto&) { m.GetTransform().Parent()->GetGameObject().SetActive(false); },
     true, 0},
    {"DeactivateLink", [](auto&, auto&, platform::GameObject& link, auto&) { link.SetActive(false); }, true, 0},
    {"DestroyObject", [](platform::World& w, platform::GameObject& m, auto&, auto&) { w.Destroy(m); }, false, 1},
    {"DestroyLink", [](platform::World& w, auto&, platform::GameObject& link, auto&) { w.Destroy(link); }, true, 1},
};

class TweenStopTest : public TweenLifetimeTest, public ::testing::WithParamInterface<StopCase> {};

// Waits on a tween handle it was given.
class Await : public platform::Behaviour {
 public:
  // Taken by value, so the coroutine frame keeps its own handle while suspended.
  platform::Routine Run(platform::TweenHandle tween) {
    co_await tween;
    m_resumed = true;
  }
  bool m_resumed = false;
};

TEST_P(TweenStopTest, StopsWithoutCallbackAndReleasesTheWaiter) {
  auto& parent = world().CreateObject("Parent");
  // Needs a parent, since the DeactivateParent case reaches it through the transform.
  auto& moved = world().CreateObject("Box", &parent.GetTransform());
  auto& link = world().CreateObject("Link");
  bool called = false;
  auto tween = platform::MovePosition(moved, {10, 0, 0}, 1.0f,
                                      {.link = &link, .onComplete = [&called] { called = true; }});
  auto& await = world().CreateObject("Await").AddComponent<Await>();
  platform::StartRoutine(await, await.Run(tween));
  // Taken before the stop: in the DestroyObject case the plain reference dangles afterwards, so
  // later reads go through this Ref.
  platform::Ref<platform::GameObject> movedRef(moved);

  Frames(30);
  const Vec3 halfway = moved.GetTransform().Position();
  // Without real movement by now, the later "stays where it stopped" checks would prove nothing.
  ASSERT_GT(halfway.x, 0.0f);
  GetParam().stop(world(), moved, link, tween);
  Frames(GetParam().framesToStop);
  // The zero vector is only a filler for a destroyed object; it is never compared, as both
  // position checks need a living one.
  const Vec3 stoppedAt = movedRef ? movedRef->GetTransform().Position() : Vec3(0.0f);
  // In the destroy cases the tween may still move during the extra frame, so the halfway position
  // is not binding there.
  if (GetParam().framesToStop == 0) {
    EXPECT_EQ(stoppedAt, halfway) << "it stops at once";
  }
  // Only 30 frames of the tween were left, so 60 would let one that had not stopped reach its end
  // and run onComplete.
  Frames(60);

  EXPECT_TRUE(tween.IsKilled());
  EXPECT_FALSE(called);
  // Waiting ends on a kill as well as on completion, so going on does not by itself mean the
  // target was reached.
  EXPECT_TRUE(await.m_resumed) << "a routine waiting on it goes on";
  EXPECT_EQ(world().Service<platform::Tweens>().RunningCount(), 0u);
  ASSERT_EQ(static_cast<bool>(movedRef), GetParam().movedSurvives);
  if (movedRef) {
    EXPECT_EQ(movedRef->GetTransform().Position(), stoppedAt) << "it stays where it stopped";
  }
}

// The label becomes part of the test name, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Stops, TweenStopTest, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TweenLifetimeTest, TweenOfAnInactiveObjectStartsOnlyWhenAskedToRunWhileInactive) {
  auto& moved = world().CreateObject("Hidden");
  moved.SetActive(false);
  auto tween = platform::MovePosition(moved, {1, 0, 0}, 0.5f);
  EXPECT_TRUE(tween.IsKilled());
  EXPECT_TRUE(log().Contains("'Hidden' not started"));
  moved.SetActive(true);
  // Twice the tween's length: activating the object later does not revive a tween that was refused
  // at the start.
  Frames(60);
  EXPECT_EQ(moved.GetTransform().Position(), Vec3(0, 0, 0));

  // Asked to, a tween moves a hidden object, whether it starts hidden or is hidden on the way.
  moved.SetActive(false);
  platform::TweenOptions options;
  options.whileInactive = true;
  auto hidden = platform::MovePosition(moved, {1, 0, 0}, 0.5f, options);
  Frames(10);
  // Switching on and off again makes the object go inactive mid-tween, which kills a tween without
  // this option. The 10 + 30 frames cover the 30 it needs.
  moved.SetActive(true);
  moved.SetActive(false);
  Frames(30);
  EXPECT_TRUE(hidden.IsCompleted());
  EXPECT_EQ(moved.GetTransform().Position(), Vec3(1, 0, 0));
}

}  // namespace
