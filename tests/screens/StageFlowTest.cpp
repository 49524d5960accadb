// The stage flow as the player sees it: the stage loader swapping templates, the title,
// clear and game-over layers with their buttons, and the item pop-up opening on a pick-up.

#include <gtest/gtest.h>

#include "tests/screens/ScreensFixture.h"

namespace screens_test {
namespace {

// A lamp to tap (hides its shade, sets flag 0), a key to pick up (flag 1) and a door that,
// with the key taken, sets flag 2: the event table then ends the stage in a game over.
// Flag 3 clears the stage; flag 4 starts an event that rings a bell two seconds later.
constexpr const char* kStage1 = R"({
  "name": "Stage1",
  "components": [{"type": "FlagController", "fields": {
    "FlagInfos": [
      {"Label": "ランプが点いた", "EachFlag": 0, "AfterAniObj": "glow", "CanStopEventSystem": false},
      {"Label": "扉を開けたらゲームオーバー", "EachFlag": 2, "State": "GAMEOVER", "CanStopEventSystem": false},
      {"Label": "クリア", "EachFlag": 3, "State": "CLEAR", "CanStopEventSystem": false},
      {"Label": "遅れて鳴る鐘", "EachFlag": 4, "StartCameraTime": 2.0, "AfterFlagNum": 5,
       "AfterAniObj": "bell", "CanStopEventSystem": false}
    ]}}],
  "children": [
    {"name": "Lamp", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [160, 800], "sizeDelta": [120, 120]}},
      {"type": "Image", "id": "lampArea"},
      {"type": "StaticObjects", "fields": {"_touchAreaImage": "lampArea", "Objects": [
        {"Label": "ランプを点ける", "IsTouchEvent": true, "OffObject": "shade", "OnTouchFlagNum": 0}]}}]},
    {"id": "shade", "name": "Shade"},
    {"id": "glow", "name": "Glow", "active": false},
    {"id": "bell", "name": "Bell", "active": false},
    {"name": "Key", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [480, 800], "sizeDelta": [120, 120]}},
      {"type": "Image"},
      {"type": "ItemObject", "fields": {"_Id": 1, "OnFlagNum": 1}}]},
    {"name": "Door", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [320, 600], "sizeDelta": [120, 120]}},
      {"type": "Image", "id": "doorArea"},
      {"type": "StaticObjects", "fields": {"_touchAreaImage": "doorArea", "Objects": [
        {"Label": "扉を開ける", "IsTouchEvent": true, "PreFlagNum": 1, "OnTouchFlagNum": 2}]}}]}
  ]
})";

class StageFlow : public ScreensFixture {
 protected:
  StageFlow() {
    WriteStage(1, kStage1);
    WriteStage(2, R"({"name": "Stage2"})");
    WriteStage(3, R"({"name": "Stage3"})");
  }
  /// Build the screens, let them start and close the title layer.
  void StartGame() {
    BuildScreens();
    Frames(1);
    Press(*startButton);
    Frames(1);  // the stage's own components start
  }
  std::string StageName() {
    GameObject* stage = StageInstance();
    return stage ? stage->Name() : "<none>";
  }
  game::FlagController* StageController() {
    GameObject* stage = StageInstance();
    return stage ? stage->GetComponent<game::FlagController>() : nullptr;
  }
};

TEST_F(StageFlow, AtStartUpStageOneIsLoadedAndTheTitleShows) {
  BuildScreens();
  Frames(1);
  EXPECT_EQ(StageName(), "Stage1");
  EXPECT_EQ(stageLayer().GetTransform().ChildCount(), 1u);
  EXPECT_TRUE(titleLayer->ActiveSelf());
  EXPECT_FALSE(clearLayer->ActiveSelf());
  EXPECT_FALSE(gameoverLayer->ActiveSelf());
  // The title catches taps meant for the stage until Start is pressed.
  TapOn(*InStage("Lamp"));
  EXPECT_TRUE(InStage("Shade")->ActiveSelf());
  Press(*startButton);
  EXPECT_FALSE(titleLayer->ActiveSelf());
  WaitOutTapThrottle();
  TapOn(*InStage("Lamp"));
  EXPECT_FALSE(InStage("Shade")->ActiveSelf());
}

TEST_F(StageFlow, PickingUpAnItemOpensThePopup) {
  StartGame();
  TapOn(*InStage("Key"));
  EXPECT_EQ(SlotItem(0), InStage("Key")->GetComponent<game::ItemObject>());
  EXPECT_TRUE(popup->GetGameObject().ActiveSelf());
  EXPECT_TRUE(popupBlock->ActiveSelf());
  ClosePopup();
  EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
  EXPECT_FALSE(popupBlock->ActiveSelf());
}

TEST_F(StageFlow, RetryRebuildsTheStageFromItsTemplate) {
  StartGame();
  const platform::Ref<GameObject> firstStage(StageInstance());
  TapOn(*InStage("Lamp"));
  TapOn(*InStage("Key"));
  ClosePopup();
  TapOn(*InStage("Door"));
  Frames(2);
  ASSERT_TRUE(gameoverLayer->ActiveSelf());
  ASSERT_EQ(manager().Status.Value(), Status::GAMEOVER);
  ASSERT_TRUE(InStage("Glow")->ActiveSelf());

  std::vector<int> stageIds;
  auto sub = manager().CurrentStageId().Subscribe([&](const int32_t& id) { stageIds.push_back(id); });
  stageIds.clear();
  Press(*retryButton);
  EXPECT_EQ(stageIds, (std::vector<int>{0, 1}));
  EXPECT_EQ(log().Count(platform::LogLevel::Error), 0u) << "the 0 on the way is no stage to load";
  EXPECT_FALSE(gameoverLayer->ActiveSelf());
  EXPECT_TRUE(titleLayer->ActiveSelf());

  // The old instance went at the end of the press's frame; a fresh one stands in its place.
  EXPECT_FALSE(firstStage);
  ASSERT_EQ(StageName(), "Stage1");
  EXPECT_EQ(stageLayer().GetTransform().ChildCount(), 1u);
  EXPECT_TRUE(InStage("Shade")->ActiveSelf());
  EXPECT_FALSE(InStage("Glow")->ActiveSelf());
  EXPECT_TRUE(InStage("Key")->ActiveSelf());
  EXPECT_EQ(flags(), 0);
  EXPECT_EQ(manager().Status.Value(), Status::PLAY);
  for (int i = 0; i < kSlots; ++i) {
    EXPECT_FALSE(SlotShown(i)) << "slot " << i;
    EXPECT_TRUE(manager().IsSlotEmpty(i)) << "slot " << i;
  }
  Frames(1);
  ASSERT_NE(StageController(), nullptr);
  for (const game::FlagInfo& info : StageController()->FlagInfos) EXPECT_FALSE(info.IsDone) << info.Label;
  EXPECT_TRUE(StageController()->CanLaunchEvent);

  // And it plays again.
  Press(*startButton);
  TapOn(*InStage("Lamp"));
  EXPECT_TRUE(HasFlag(0));
  EXPECT_TRUE(StageController()->FlagInfos[0].IsDone);
}

TEST_F(StageFlow, NextCyclesThroughTheThreeStages) {
  StartGame();
  for (const char* expected : {"Stage2", "Stage3", "Stage1"}) {
    SCOPED_TRACE(expected);
    manager().Status.SetValue(Status::CLEAR);
    ASSERT_TRUE(clearLayer->ActiveSelf());
    Press(*nextButton);
    EXPECT_FALSE(clearLayer->ActiveSelf());
    EXPECT_TRUE(titleLayer->ActiveSelf());
    EXPECT_EQ(manager().Status.Value(), Status::PLAY);
    EXPECT_EQ(StageName(), expected);
    Press(*startButton);
  }
  EXPECT_EQ(manager().CurrentStageId().Value(), 1);
}

TEST_F(StageFlow, AGameOverStaysOpenWhenTheStatusReturnsToPlay) {
  StartGame();
  manager().SetFlag(2);
  Frames(2);
  ASSERT_TRUE(gameoverLayer->ActiveSelf());
  manager().Status.SetValue(Status::PLAY);
  EXPECT_TRUE(gameoverLayer->ActiveSelf());
  EXPECT_FALSE(clearLayer->ActiveSelf());
}

TEST_F(StageFlow, EventsStillWaitingDieWithTheirStage) {
  StartGame();
  manager().SetFlag(4);  // the bell rings in two seconds...
  manager().SetFlag(3);  // ...but the stage is cleared first
  Frames(2);
  ASSERT_TRUE(clearLayer->ActiveSelf());
  Press(*nextButton);
  ASSERT_EQ(StageName(), "Stage2");
  Seconds(3.0);
  EXPECT_FALSE(HasFlag(5)) << "the old stage's event must not reach the next stage";
  EXPECT_EQ(log().Count(platform::LogLevel::Error), 0u);
}

TEST_F(StageFlow, AMissingTemplateIsLoggedAndLeavesTheStageLayerEmpty) {
  std::filesystem::remove(m_root / "resources/Prefabs/Stage/Stage2.json");
  StartGame();
  manager().Status.SetValue(Status::CLEAR);
  Press(*nextButton);
  EXPECT_EQ(stageLayer().GetTransform().ChildCount(), 0u);
  const auto errors = LogLines("Stage 2 could not be created");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Prefabs/Stage/Stage2"), std::string::npos) << errors[0];
  EXPECT_EQ(log().Count(platform::LogLevel::Error), 1u);
  // The game goes on: the next Next loads stage 3.
  manager().Status.SetValue(Status::CLEAR);
  Press(*nextButton);
  EXPECT_EQ(StageName(), "Stage3");
}

}  // namespace
}  // namespace screens_test
