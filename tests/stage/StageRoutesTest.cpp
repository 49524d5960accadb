// Every stage can be won and lost the way a player would: taps, item pop-ups closed, items
// dragged from the bar. Each route starts on its stage with the title just closed.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "tests/stage/MainSceneFixture.h"

namespace contenttest {
namespace {

struct Action {
  enum Kind { Tap, Drag, Close, Wait };
  Kind kind;
  const char* object = "";  // stage object, by name under the stage root
  int slot = 0;
  double seconds = 0.0;
};
Action TapOn(const char* object) { return {Action::Tap, object}; }
Action DropSlot(int slot, const char* object) { return {Action::Drag, object, slot}; }
Action ClosePopup() { return {Action::Close}; }
// Taps on one object count once per 0.5 s; routes wait before tapping it again.
Action Pause(double seconds) { return {Action::Wait, "", 0, seconds}; }

struct Route {
  const char* name;
  int stage;
  std::vector<Action> actions;
  Status result;
  /// Longest wait for the result after the last action.
  double seconds = 5.0;
};

const Route kRoutes[] = {
    {"Stage1Clear", 1,
     {TapOn("Painting"), Pause(0.6), TapOn("Painting"), Pause(0.6), TapOn("Painting"), Pause(1.0),
      TapOn("Drawer"), ClosePopup(), DropSlot(0, "Box")},
     Status::CLEAR},
    {"Stage1GameOver", 1, {TapOn("Vase"), Pause(0.6), TapOn("Vase")}, Status::GAMEOVER},
    {"Stage2Clear", 2,
     {TapOn("Stool"), Pause(0.6), TapOn("Stool"), Pause(0.2), TapOn("Shelf"), ClosePopup(), DropSlot(0, "Lion")},
     Status::CLEAR, kStage2ClearSeconds},
    {"Stage2GameOver", 2, {TapOn("Lion")}, Status::GAMEOVER},
    {"Stage3Clear", 3,
     {TapOn("Panel"), Pause(1.2), ClosePopup(), TapOn("Toolbox"), ClosePopup(), DropSlot(1, "Vent")},
     Status::CLEAR, kStage3ClearSeconds},
    {"Stage3GameOver", 3, {TapOn("FuseBox"), Pause(0.6), TapOn("FuseBox")}, Status::GAMEOVER},
};

void PrintTo(const Route& route, std::ostream* os) { *os << route.name; }

class StageRoute : public MainScene, public ::testing::WithParamInterface<Route> {
 protected:
  void Play(const Route& route) {
    for (const Action& a : route.actions) {
      switch (a.kind) {
        case Action::Tap: MainScene::TapOn(StagePath(a.object)); break;
        case Action::Drag: DragSlotTo(a.slot, StagePath(a.object)); break;
        case Action::Close: MainScene::ClosePopup(); break;
        case Action::Wait: MainScene::Wait(a.seconds); break;
      }
    }
  }
};

TEST_P(StageRoute, EndsInItsResultWithTheResultLayerUsable) {
  const Route& route = GetParam();
  if (route.stage != 1) {
    Manager().CurrentStageId().SetValue(route.stage);
    Frames(2);
  }
  ASSERT_TRUE(At(StagePath("")));
  MainScene::TapOn("Main/Canvas/Title/StartButton");
  ASSERT_FALSE(Visible("Main/Canvas/Title"));

  Play(route);
  ASSERT_TRUE(WaitForStatus(route.result, route.seconds)) << "status stayed " << game::IngameManager::ToString(GetStatus());
  const bool cleared = route.result == Status::CLEAR;
  EXPECT_TRUE(log().Contains(std::string("AfterAnim IngameManager.Instance.Status.Value = ") +
                             (cleared ? "CLEAR" : "GAMEOVER")));
  const std::string layer = cleared ? "Main/Canvas/Clear" : "Main/Canvas/GameOver";
  EXPECT_TRUE(Visible(layer));
  EXPECT_FALSE(Visible(cleared ? "Main/Canvas/GameOver" : "Main/Canvas/Clear"));

  // Input stays on after a final event, so the result button works.
  MainScene::TapOn(layer + (cleared ? "/NextButton" : "/RetryButton"));
  Frames(1);
  EXPECT_FALSE(Visible(layer));
  EXPECT_EQ(GetStatus(), Status::PLAY);
  EXPECT_EQ(StageNumber(), cleared ? route.stage % 3 + 1 : route.stage);
  EXPECT_TRUE(Visible(StagePath("")));
  EXPECT_TRUE(Visible("Main/Canvas/Title"));
}

INSTANTIATE_TEST_SUITE_P(Shipped, StageRoute, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace contenttest
