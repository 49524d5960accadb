// What each stage refuses, what it hands over and how it is rebuilt: the rules a player runs
// into on the way, checked on the shipped stages.

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/ui/PointerDispatcher.h"
#include "tests/stage/MainSceneFixture.h"

namespace contenttest {
namespace {

class StageRules : public MainScene {
 protected:
  /// Step `seconds` frame by frame: `before` and `after` never show in the same frame, and
  /// `after` does take `before`'s place.
  void ExpectCleanChange(const char* before, const char* after, double seconds) {
    bool changed = false;
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      Frames(1);
      EXPECT_FALSE(Shown(before) && Shown(after)) << before << " and " << after << " both show in frame " << frame;
      changed = changed || (Shown(after) && !Shown(before));
    }
    EXPECT_TRUE(changed) << after << " takes " << before << "'s place";
  }
};

TEST_F(StageRules, AtStartTheFirstStageIsLoadedUnderTheTitle) {
  EXPECT_EQ(StageNumber(), 1);
  EXPECT_TRUE(Visible("Main/Canvas/StageLayer/Stage1"));
  EXPECT_TRUE(Visible("Main/Canvas/Title"));
  EXPECT_FALSE(Visible("Main/Canvas/Clear"));
  EXPECT_FALSE(Visible("Main/Canvas/GameOver"));
  EXPECT_FALSE(Visible("Main/Canvas/ItemPopup"));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Visible("Main/Canvas/ItemBar/Slot" + std::to_string(i)));
  EXPECT_EQ(Flags(), 0);
  // The title covers the stage: a tap meant for the vase does nothing.
  Tap("Vase");
  EXPECT_EQ(Flags(), 0);
}

TEST_F(StageRules, Stage1RefusesTheDrawerBeforeTheNoteAndTheCoinOnTheBox) {
  StartStage(1);
  Tap("Drawer");
  EXPECT_EQ(Flags(), 0);
  EXPECT_EQ(SlotItem(0), -1);
  EXPECT_FALSE(Shown("Drawer/Open"));

  // The painting counts two taps, then falls on the third and the note shows.
  Tap("Painting");
  Wait(0.6);
  Tap("Painting");
  EXPECT_TRUE(Shown("Painting/Tilted"));
  EXPECT_FALSE(FlagSet(0));
  Wait(0.6);
  Tap("Painting");
  EXPECT_TRUE(FlagSet(0));
  Wait(1.0);
  EXPECT_FALSE(Shown("Painting"));
  EXPECT_TRUE(Shown("Note/PaintingFallen"));
  EXPECT_TRUE(Shown("Note"));

  // The vase lets its coin roll out; the coin goes into the bar when picked up.
  Tap("Vase");
  EXPECT_TRUE(Shown("Coin"));
  EXPECT_EQ(SlotItem(0), -1);
  Tap("Coin");
  EXPECT_EQ(SlotItem(0), 2);
  EXPECT_FALSE(Shown("Coin"));
  EXPECT_TRUE(Visible("Main/Canvas/ItemPopup"));
  ClosePopup();
  DragSlotTo(0, StagePath("Box"));
  EXPECT_EQ(SlotItem(0), 2) << "the coin must stay in the bar";
  EXPECT_FALSE(FlagSet(2));
  EXPECT_TRUE(Shown("Box/Locked"));

  Tap("Drawer");
  EXPECT_EQ(SlotItem(1), 1);
  EXPECT_TRUE(Shown("Drawer/Open"));
  ClosePopup();
  // Opened once: a second tap hands over nothing more.
  Tap("Drawer");
  EXPECT_EQ(SlotItem(2), -1);

  DragSlotTo(1, StagePath("Box"));
  EXPECT_EQ(SlotItem(1), -1) << "the key leaves the bar";
  EXPECT_FALSE(Visible("Main/Canvas/ItemBar/Slot1"));
  EXPECT_EQ(SlotItem(0), 2);
  EXPECT_TRUE(FlagSet(2));
  // Both delays pass before the box shows open, as the stage is cleared.
  Wait(0.3);
  EXPECT_FALSE(Shown("Box/Open"));
  EXPECT_EQ(GetStatus(), Status::PLAY);
  EXPECT_TRUE(WaitForStatus(Status::CLEAR, 1.0));
  EXPECT_TRUE(Shown("Box/Open"));
  EXPECT_FALSE(Shown("Box/Locked"));
}

// The closing pop-up hides itself when its animation ends, also when another item has
// opened it again meanwhile; its tap block must go with it, or the stage stays blocked.
TEST_F(StageRules, AnItemArrivingWhileThePopupClosesLeavesTheStageTappable) {
  StartStage(1);
  Tap("Vase");
  for (int i = 0; i < 3; ++i) {
    Tap("Painting");
    Wait(0.6);
  }
  Wait(0.4);
  Tap("Drawer");
  ASSERT_EQ(SlotItem(0), 1);
  MainScene::TapOn("Main/Canvas/ItemPopup/Panel/CloseButton");
  Tap("Coin");  // lies outside the pop-up's panel, so it can be picked up at once
  EXPECT_EQ(SlotItem(1), 2);
  Wait(0.5);
  EXPECT_FALSE(Visible("Main/Canvas/ItemPopup/TapBlock"));
  Tap("Box");
  EXPECT_TRUE(Shown("Box/LockedHint")) << "the stage no longer takes taps";
}

TEST_F(StageRules, Stage2ShelfIsOutOfReachUntilTheStoolIsPushedTwice) {
  StartStage(2);
  Tap("Shelf");
  EXPECT_EQ(SlotItem(0), -1);
  Tap("Stool");
  EXPECT_FALSE(FlagSet(0)) << "the first push only counts";
  Wait(0.6);
  Tap("Stool");
  EXPECT_TRUE(FlagSet(0));
  EXPECT_TRUE(Shown("StoolUnderShelf"));
  Wait(0.1);
  Tap("Shelf");
  EXPECT_EQ(SlotItem(0), 3);
  EXPECT_FALSE(Shown("Shelf/Meat"));
  ClosePopup();
  Tap("FishTank");
  EXPECT_TRUE(Shown("Hint"));
  DragSlotTo(0, StagePath("Lion"));
  EXPECT_EQ(SlotItem(0), -1);
  EXPECT_TRUE(Shown("Lion/MeatDropped"));
  EXPECT_TRUE(WaitForStatus(Status::CLEAR, kStage2ClearSeconds));
  EXPECT_TRUE(FlagSet(7)) << "cleared by the character reaching the door";
  EXPECT_TRUE(Shown("Door/Open"));
  EXPECT_FALSE(Shown("Door/Closed"));
}

TEST_F(StageRules, Stage3HandsOverTheTorchByEventAndRefusesItOnTheVent) {
  StartStage(3);
  EXPECT_FALSE(Shown("Toolbox"));
  Tap("Panel");
  EXPECT_TRUE(FlagSet(0));
  EXPECT_TRUE(Shown("Toolbox"));
  EXPECT_FALSE(Shown("Panel"));
  // Input is off while the event runs and back on when it has handed over the torch.
  auto* dispatcher = world().FindObjectOfType<platform::ui::PointerDispatcher>();
  ASSERT_NE(dispatcher, nullptr);
  EXPECT_FALSE(dispatcher->Enabled());
  Wait(1.2);
  EXPECT_TRUE(dispatcher->Enabled());
  EXPECT_EQ(SlotItem(0), 5);
  ClosePopup();

  DragSlotTo(0, StagePath("Vent"));
  EXPECT_EQ(SlotItem(0), 5);
  EXPECT_FALSE(FlagSet(2));
  EXPECT_TRUE(Shown("Vent/Grille"));

  Tap("Toolbox");
  EXPECT_EQ(SlotItem(1), 4);
  ClosePopup();
  DragSlotTo(1, StagePath("Vent"));
  EXPECT_EQ(SlotItem(1), -1);
  EXPECT_TRUE(Shown("Vent/Open"));
  EXPECT_TRUE(WaitForStatus(Status::CLEAR, kStage3ClearSeconds));
}

// While a picture changes (the painting falls, the vase breaks), the old and the new one are
// never shown in the same frame, and the new one does come.
TEST_F(StageRules, Stage1NeverShowsAnObjectTwiceWhileItChanges) {
  StartStage(1);
  Tap("Painting");
  Wait(0.6);
  Tap("Painting");
  Wait(0.6);
  Tap("Painting");
  ExpectCleanChange("Painting", "Note/PaintingFallen", 1.5);
  Tap("Vase");
  Tap("Coin");
  ClosePopup();
  Tap("Vase");
  ExpectCleanChange("Vase", "Shards", 2.0);
}

TEST_F(StageRules, Stage2NeverShowsAnObjectTwiceWhileItChanges) {
  StartStage(2);
  Tap("FishTank");
  ExpectCleanChange("Hint", "Hint2", 2.0);
  Tap("Lion");
  ExpectCleanChange("Lion/Sleeping", "Lion/Angry", 3.0);
}

TEST_F(StageRules, RetryRebuildsTheStageFromItsTemplate) {
  StartStage(1);
  Tap("Vase");
  Tap("Coin");
  ClosePopup();
  Tap("Vase");
  ASSERT_TRUE(WaitForStatus(Status::GAMEOVER));
  EXPECT_TRUE(Shown("Shards"));
  EXPECT_FALSE(Shown("Vase"));
  const platform::GameObject* before = At(StagePath(""));

  MainScene::TapOn("Main/Canvas/GameOver/RetryButton");
  Frames(1);
  EXPECT_NE(At(StagePath("")), before);
  EXPECT_EQ(StageNumber(), 1);
  EXPECT_EQ(Flags(), 0);
  EXPECT_EQ(SlotItem(0), -1);
  EXPECT_FALSE(Visible("Main/Canvas/ItemBar/Slot0"));
  EXPECT_TRUE(Shown("Vase"));
  EXPECT_FALSE(Shown("Shards"));
  EXPECT_FALSE(Shown("Coin"));
  EXPECT_TRUE(Visible("Main/Canvas/Title"));

  // The rebuilt stage plays again from the start.
  MainScene::TapOn("Main/Canvas/Title/StartButton");
  Tap("Vase");
  Tap("Coin");
  EXPECT_EQ(SlotItem(0), 2);
}

TEST_F(StageRules, NextRunsThroughTheThreeStagesAndBackToTheFirst) {
  for (int stage : {1, 2, 3}) {
    SCOPED_TRACE(stage);
    ASSERT_EQ(StageNumber(), stage);
    StartStage(stage);
    // The quickest clear of each stage, without the checks of the tests above.
    if (stage == 1) {
      for (int i = 0; i < 3; ++i) {
        Tap("Painting");
        Wait(0.6);
      }
      Wait(0.4);
      Tap("Drawer");
      ClosePopup();
      DragSlotTo(0, StagePath("Box"));
    } else if (stage == 2) {
      Tap("Stool");
      Wait(0.6);
      Tap("Stool");
      Tap("Shelf");
      ClosePopup();
      DragSlotTo(0, StagePath("Lion"));
    } else {
      Tap("Panel");
      Wait(1.2);
      ClosePopup();
      Tap("Toolbox");
      ClosePopup();
      DragSlotTo(1, StagePath("Vent"));
    }
    ASSERT_TRUE(WaitForStatus(Status::CLEAR, stage == 3 ? kStage3ClearSeconds : stage == 2 ? kStage2ClearSeconds : 5.0));
    MainScene::TapOn("Main/Canvas/Clear/NextButton");
    Frames(1);
  }
  EXPECT_EQ(StageNumber(), 1);
  EXPECT_TRUE(Visible("Main/Canvas/StageLayer/Stage1"));
  EXPECT_EQ(world().Find("Main/Canvas/StageLayer")->GetTransform().Children().size(), 1u);
  EXPECT_TRUE(Shown("Painting"));
  EXPECT_EQ(Flags(), 0);
}

}  // namespace
}  // namespace contenttest
