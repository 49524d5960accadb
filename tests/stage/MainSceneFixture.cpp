/*
 * Loads the game's main scene from its content and lets tests drive it as a player would, by
 * tapping, dragging and waiting. Objects are named by slash-separated paths, which a single lookup
 * resolves and reports as a test failure when nothing is found. Gestures go to an object's centre
 * on screen and are followed by a frame so that their effects are in place. After each test the
 * log is searched for errors.
 */
#include "tests/stage/MainSceneFixture.h"

#include <gtest/gtest.h>

#include "app/GameSetup.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/PointerGestures.h"
#include "stage/ItemObject.h"

namespace contenttest {

namespace {

// Objects waiting to be destroyed are passed over, so a replacement with the same name is found
// instead.
platform::GameObject* FindChild(const platform::Transform& parent, std::string_view name) {
  for (platform::Transform* child : parent.Children()) {
    platform::GameObject& go = child->GetGameObject();
    if (go.Name() == name && !go.IsDestroyRequested()) return &go;
  }
  return nullptr;
}

}  // namespace

void MainScene::SetUp() {
  auto prepared = app::PrepareWorld(world(), HAKONIWA_CONTENT_DIR);
  // A fatal failure during set-up keeps the test body from running, so tests can rely on a loaded
  // scene.
  ASSERT_TRUE(prepared) << prepared.Message();
  auto loaded = world().LoadSceneNow("Main");
  ASSERT_TRUE(loaded) << loaded.Message();
  Frames(2);
}

void MainScene::TearDown() {
  // Collects all the errors before checking, so one failure message shows the full list.
  std::string errors;
  for (const platform::LogEntry& entry : log().Entries()) {
    if (entry.level == platform::LogLevel::Error) errors += "\n" + entry.text;
  }
  EXPECT_TRUE(errors.empty()) << "errors logged:" << errors;
}

platform::GameObject* MainScene::At(const std::string& path) {
  std::string_view rest = path;
  platform::GameObject* found = nullptr;
  // Takes one path segment per round. For "Main/Canvas", "Main" is matched against the scene roots
  // and "Canvas" against the children of the object found. An empty path skips the loop and ends
  // in the failure below.
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view head = rest.substr(0, slash);
    if (!found) {
      for (platform::Transform* root : world().Roots()) {
        platform::GameObject& go = root->GetGameObject();
        if (go.Name() == head && !go.IsDestroyRequested()) {
          found = &go;
          break;
        }
      }
    } else {
      found = FindChild(found->GetTransform(), head);
    }
    if (!found) break;
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }
  if (!found) ADD_FAILURE() << "no object at " << path;
  return found;
}

std::string MainScene::StagePath(const std::string& name) {
  return "Main/Canvas/StageLayer/Stage" + std::to_string(StageNumber()) + "/" + name;
}

bool MainScene::Visible(const std::string& path) {
  platform::GameObject* go = At(path);
  return go && go->ActiveInHierarchy();
}

void MainScene::TapOn(const std::string& path) {
  platform::GameObject* go = At(path);
  if (!go) return;
  // Only records a failure; the tap is still sent.
  EXPECT_TRUE(go->ActiveInHierarchy()) << "tapping " << path << ", which is hidden";
  platform::ui::Tap(world(), platform::ui::ScreenCenter(*go));
  Frames(1);
}

void MainScene::DragSlotTo(int slot, const std::string& path) {
  platform::GameObject* from = At("Main/Canvas/ItemBar/Slot" + std::to_string(slot));
  platform::GameObject* to = At(path);
  // The lookup has already reported a missing object, so there is nothing to add here.
  if (!from || !to) return;
  platform::ui::Drag(world(), platform::ui::ScreenCenter(*from), platform::ui::ScreenCenter(*to), 10);
  Frames(1);
}

void MainScene::ClosePopup() {
  TapOn("Main/Canvas/ItemPopup/Panel/CloseButton");
  // Leaves time for the closing animation, as the pop-up stays active until that has ended.
  Wait(0.5);
  EXPECT_FALSE(Visible("Main/Canvas/ItemPopup")) << "the item pop-up did not close";
}

bool MainScene::WaitForStatus(Status status, double seconds) {
  // The limit is measured in the world's time, which moves on with the frames run here, and not in
  // real time.
  const double until = world().GetTime().TimeSinceStart() + seconds;
  while (GetStatus() != status && world().GetTime().TimeSinceStart() < until) Frames(1);
  return GetStatus() == status;
}

// Needs a loaded scene: without a manager, Instance returns null and must not be dereferenced.
game::IngameManager& MainScene::Manager() { return *game::IngameManager::Instance(world()); }

// Gives -1 for an empty slot. The index is not checked, so it must be that of an existing slot.
int MainScene::SlotItem(int index) {
  const game::ItemObject* item = Manager().GetItemList()[static_cast<size_t>(index)].Get();
  return item ? item->Id() : -1;
}

}  // namespace contenttest
