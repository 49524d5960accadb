// The logic chains of the shipped stages, played as a player would, checked where a play
// script cannot look: where things are while they move, what the lion's controller is told,
// which clip plays, and that each flag of a chain comes only when the step before it is done.

#include <gtest/gtest.h>

#include "character/CrawlAbility.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "tests/stage/MainSceneFixture.h"

namespace contenttest {
namespace {

class StageChains : public MainScene {
 protected:
  /// Local position in the parent's units (screen pixels for a child of the stage root).
  platform::Vec3 Local(const char* object) {
    platform::GameObject* go = At(StagePath(object));
    return go ? go->GetTransform().LocalPosition() : platform::Vec3(0.0f);
  }
  /// Run frames until `flag` is set, at most `seconds`; the seconds it took, or -1.
  double WaitForFlag(int flag, double seconds) {
    const double start = world().GetTime().TimeSinceStart();
    while (!FlagSet(flag) && world().GetTime().TimeSinceStart() - start < seconds) Frames(1);
    return FlagSet(flag) ? world().GetTime().TimeSinceStart() - start : -1.0;
  }
  platform::Animator* LionController() {
    platform::GameObject* lion = At(StagePath("Lion"));
    return lion ? lion->GetComponent<platform::Animator>() : nullptr;
  }
  void TakeTheMeat() {
    Tap("Stool");
    Wait(0.6);
    Tap("Stool");
    Tap("Shelf");
    ClosePopup();
    ASSERT_EQ(SlotItem(0), 3);
  }
};

TEST_F(StageChains, Stage1TheLockSpringsBeforeTheBoxOpens) {
  StartStage(1);
  for (int i = 0; i < 3; ++i) {
    Tap("Painting");
    Wait(0.6);
  }
  Wait(0.4);
  Tap("Drawer");
  ClosePopup();
  const float rest = Local("Box/Locked").y;

  DragSlotTo(0, StagePath("Box"));
  EXPECT_TRUE(FlagSet(2));
  Wait(0.15);
  EXPECT_GT(Local("Box/Locked").y, rest + 8.0f) << "the box hops as the lock springs";
  EXPECT_FALSE(FlagSet(5)) << "the lock counts as sprung only when its animation is over";
  EXPECT_GT(WaitForFlag(5, 0.5), 0.15);
  EXPECT_NEAR(Local("Box/Locked").y, rest, 1.0f) << "and lands where it stood";
  EXPECT_FALSE(Shown("Box/Open"));
  EXPECT_TRUE(WaitForStatus(Status::CLEAR, 1.0));
  EXPECT_TRUE(Shown("Box/Open")) << "the open box takes the locked one's place as the stage is cleared";
  EXPECT_FALSE(Shown("Box/Locked"));
}

TEST_F(StageChains, Stage2TheFedLionEatsThenWalksAsideAndTheWayOpens) {
  StartStage(2);
  TakeTheMeat();
  platform::Animator* controller = LionController();
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->GetBool("lying")) << "the stage's opening logics lay the lion down";
  const platform::Vec3 start = Local("Lion");

  DragSlotTo(0, StagePath("Lion"));
  EXPECT_TRUE(FlagSet(1));
  EXPECT_TRUE(Shown("Lion/MeatDropped"));
  Wait(0.3);
  EXPECT_FALSE(FlagSet(4)) << "the lion eats first";
  EXPECT_EQ(Local("Lion"), start);
  EXPECT_GT(WaitForFlag(4, 0.4), 0.0);
  EXPECT_TRUE(controller->GetBool("idle"));
  Frames(2);
  EXPECT_TRUE(Shown("Lion/Content"));

  Wait(0.4);
  const platform::Vec3 midway = Local("Lion");
  EXPECT_LT(midway.x, start.x - 20.0f) << "the lion walks aside";
  EXPECT_GT(midway.x, 230.0f);
  EXPECT_FALSE(FlagSet(5)) << "the way is free only when it has arrived";
  EXPECT_GT(WaitForFlag(5, 0.6), 0.0);
  EXPECT_NEAR(Local("Lion").x, 230.0f, 0.5f);
  EXPECT_NEAR(Local("Lion").y, 320.0f, 0.5f);
  EXPECT_TRUE(WaitForStatus(Status::CLEAR));
  EXPECT_TRUE(Shown("Door/Open"));
  EXPECT_TRUE(controller->GetBool("walk")) << "its walk pose started with the move";
}

TEST_F(StageChains, Stage2ABareTouchMakesTheLionAttackAndRefuseTheMeat) {
  StartStage(2);
  TakeTheMeat();
  Tap("Lion");
  EXPECT_TRUE(FlagSet(6));
  EXPECT_TRUE(Shown("Lion/Roar"));
  platform::Animator* controller = LionController();
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->GetBool("attack"));

  DragSlotTo(0, StagePath("Lion"));
  EXPECT_EQ(SlotItem(0), 3) << "a woken lion takes no meat";
  EXPECT_FALSE(FlagSet(1));
  EXPECT_FALSE(FlagSet(2)) << "the attack's call back comes when the lion is back on its feet";
  EXPECT_GT(WaitForFlag(2, 0.6), 0.0);
  EXPECT_FALSE(controller->GetBool("attack"));
  EXPECT_TRUE(WaitForStatus(Status::GAMEOVER, 2.0));
  EXPECT_TRUE(Shown("Lion/Angry"));
}

TEST_F(StageChains, Stage2TheFishSplashesBeforeItsSecondHintAndTheBirdKeepsFlying) {
  StartStage(2);
  Tap("FishTank");
  EXPECT_TRUE(Shown("Hint"));
  platform::GameObject* tank = At(StagePath("FishTank"));
  ASSERT_NE(tank, nullptr);
  EXPECT_TRUE(tank->GetComponent<platform::ClipPlayer>()->IsPlaying("Splash"));
  Wait(0.8);
  EXPECT_FALSE(Shown("Hint2"));
  Wait(0.4);
  EXPECT_TRUE(Shown("Hint2"));
  EXPECT_FALSE(Shown("Hint"));
  Tap("FishTank");
  EXPECT_FALSE(Shown("Hint")) << "the tank has nothing more to say";

  // Across the sky and round again: from beyond the left edge to beyond the right one.
  float lowest = Local("Bird").x, highest = lowest, last = lowest;
  int restarts = 0;
  for (int i = 0; i < 70; ++i) {
    Wait(0.1);
    const float x = Local("Bird").x;
    if (x < last - 100.0f) ++restarts;
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
    last = x;
    EXPECT_NEAR(Local("Bird").y, 1000.0f, 0.5f);
  }
  EXPECT_GE(restarts, 1);
  EXPECT_LT(lowest, 0.0f);
  EXPECT_GT(highest, 640.0f);
}

TEST_F(StageChains, Stage3ThePanelSlidesAsideTheGrilleFallsAndTheCharacterCrawlsOut) {
  StartStage(3);
  Tap("Panel");
  ASSERT_TRUE(Shown("PanelAside"));
  const float from = Local("PanelAside").x;
  EXPECT_NEAR(from, 220.0f, 7.0f);
  Wait(0.25);
  EXPECT_NEAR(Local("PanelAside").x, from + 100.0f, 10.0f) << "400 units a second";
  Wait(0.5);
  EXPECT_NEAR(Local("PanelAside").x, 420.0f, 0.01f) << "and no farther";
  Wait(0.5);
  ClosePopup();
  Tap("Toolbox");
  ASSERT_EQ(SlotItem(1), 4);
  ClosePopup();

  const float rest = Local("Vent/Grille").y;
  DragSlotTo(1, StagePath("Vent"));
  const double opened = world().GetTime().TimeSinceStart();
  EXPECT_TRUE(FlagSet(2));
  EXPECT_TRUE(Shown("Vent/Open"));
  Wait(0.3);
  EXPECT_LT(Local("Vent/Grille").y, rest - 10.0f) << "the grille falls";
  EXPECT_FALSE(FlagSet(4));
  EXPECT_GT(WaitForFlag(4, 0.5), 0.0);
  EXPECT_NEAR(Local("Vent/Grille").y, rest - 90.0f, 3.0f);
  EXPECT_EQ(GetStatus(), Status::PLAY) << "the grille off does not clear by itself";

  // Then the character walks to the vent's mouth, crawls under its roof and reaches the far
  // wall; only that clears.
  ASSERT_GT(WaitForFlag(5, 10.0), 0.0) << "walked to the vent";
  EXPECT_FALSE(Shown("Vent/Grille"));
  EXPECT_FALSE(FlagSet(6));
  // The scripted press is one press: once the crawling loop plays, it plays on to the wall.
  platform::GameObject* character = world().FindWithTag("Player");
  ASSERT_NE(character, nullptr);
  const auto* crawl = character->GetComponent<game::CrawlAbility>();
  ASSERT_NE(crawl, nullptr);
  bool looped = false;
  const double start = world().GetTime().TimeSinceStart();
  while (!FlagSet(6) && world().GetTime().TimeSinceStart() - start < kStage3ClearSeconds) {
    Frames(1);
    if (crawl->CurrentStatePlaying() == "Crawl") looped = true;
    if (looped) {
      ASSERT_EQ(crawl->CurrentStatePlaying(), "Crawl") << "the crawl stood up on its own";
    }
  }
  ASSERT_TRUE(FlagSet(6)) << "crawled through";
  EXPECT_TRUE(looped);
  EXPECT_TRUE(WaitForStatus(Status::CLEAR));
  EXPECT_LE(world().GetTime().TimeSinceStart() - opened, 5.0) << "seconds from the vent opening to the clear";
  EXPECT_TRUE(Shown("Escape"));
}

}  // namespace
}  // namespace contenttest
