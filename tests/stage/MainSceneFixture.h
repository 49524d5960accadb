#pragma once
// The shipped game scene, ready to play: a World prepared with every registration and the
// real content folder, "Main" loaded, and the gestures a player uses (tap an object by its
// path, drag an item from the bar onto an object), so a test reads like a walkthrough.

#include <cstdint>
#include <string>

#include "platform/core/GameObject.h"
#include "stage/IngameManager.h"
#include "tests/testkit/WorldFixture.h"

namespace contenttest {

using Status = game::IngameManager::GameStatus;

/// Longest waits for the clears of the stages with the character, from the last move: on stage 2
/// it walks to the door once the lion is out of the way, on stage 3 it walks to the vent and
/// crawls through it.
inline constexpr double kStage2ClearSeconds = 12.0;
inline constexpr double kStage3ClearSeconds = 40.0;

class MainScene : public testkit::WorldFixture {
 protected:
  void SetUp() override;
  /// No play of the shipped content may log an error.
  void TearDown() override;

  /// The object at a '/'-path from a root ("Main/Canvas/Title/StartButton"), shown or hidden;
  /// objects about to be destroyed are skipped. nullptr (and a test failure) when absent.
  platform::GameObject* At(const std::string& path);
  /// Path of an object of the current stage: "Main/Canvas/StageLayer/Stage<n>/<name>".
  std::string StagePath(const std::string& name);
  bool Visible(const std::string& path);

  /// Tap the centre of the object's rectangle and run one frame.
  void TapOn(const std::string& path);
  /// Drag bar slot `slot` onto the object and run one frame.
  void DragSlotTo(int slot, const std::string& path);
  /// Close the item pop-up and wait until it has gone.
  void ClosePopup();
  void Wait(double seconds) { Seconds(seconds); }
  /// Go to stage `stage` (when it is not the current one) and close its title.
  void StartStage(int stage) {
    if (stage != StageNumber()) {
      Manager().CurrentStageId().SetValue(stage);
      Frames(2);
    }
    TapOn("Main/Canvas/Title/StartButton");
  }
  /// Tap an object of the current stage; is it shown?
  void Tap(const char* object) { TapOn(StagePath(object)); }
  bool Shown(const char* object) { return Visible(StagePath(object)); }
  /// Run frames until the status is `status`, at most `seconds`; true when it got there.
  bool WaitForStatus(Status status, double seconds = 5.0);

  game::IngameManager& Manager();
  int StageNumber() { return Manager().CurrentStageId().Value(); }
  int32_t Flags() { return Manager().Flags().Value(); }
  bool FlagSet(int flag) { return Manager().IsFlagSet(flag); }
  Status GetStatus() { return Manager().Status.Value(); }
  /// Id of the item in slot `index`; -1 when the slot is empty.
  int SlotItem(int index);
};

}  // namespace contenttest
