#pragma once
// StageFixture: the stage game's side of the game scene, built in code. A screen canvas with
// the scene's pointer dispatcher; a stage layer (a UI element filling nothing, under which
// tests place stage objects); the item bar with four slots (images tagged "Item", DragObject
// Ids 0..3) drawn above the stage; and the stage state wired to the bar. Helpers build stage
// objects (a tap area image carrying StaticObjects or ItemObject), flag controllers and
// recording logics, and drive them through the real pointer path: a gesture is queued on the
// pointer input and takes effect in the next frame's input phase.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerDispatcher.h"
#include "platform/ui/PointerGestures.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "stage/BaseLogic.h"
#include "stage/DragObject.h"
#include "stage/FlagController.h"
#include "stage/IngameManager.h"
#include "stage/IntegerExt.h"
#include "stage/ItemList.h"
#include "stage/ItemObject.h"
#include "stage/StaticObjects.h"
#include "tests/testkit/WorldFixture.h"

namespace testkit {

/// A logic step that counts its executions, runs an optional hook (tests snapshot state in
/// it) and then continues its chain like the plain base.
class RecordingLogic : public game::BaseLogic {
 public:
  int executions = 0;
  std::function<void()> onExecute;

  void Execution() override {
    ++executions;
    if (onExecute) onExecute();
    PerformAfterLogics();
  }
};

class StageFixture : public WorldFixture {
 protected:
  using RecordingLogic = testkit::RecordingLogic;
  using Entry = game::StaticObjects::Object;
  using Status = game::IngameManager::GameStatus;
  using Vec2 = platform::Vec2;

  static constexpr int kSlots = game::IngameManager::kSlotCount;
  /// A screen point where nothing takes the pointer (between the stage grid and the bar).
  static constexpr Vec2 kEmptySpace{320.0f, 240.0f};

  StageFixture() {
    m_canvas = &world().CreateObject("Canvas").AddComponent<platform::ui::Canvas>();
    m_dispatcher = &world().CreateObject("EventSystem").AddComponent<platform::ui::PointerDispatcher>();
    // Created before the bar, so the bar is drawn (and hit) on top of the stage.
    m_stageLayer = &UiElement("StageLayer", &m_canvas->GetGameObject(), {0, 0}, {0, 0});
    platform::GameObject& bar = UiElement("ItemBar", &m_canvas->GetGameObject(), {0, -480}, {640, 120});
    m_itemList = &bar.AddComponent<game::ItemList>();
    for (int i = 0; i < kSlots; ++i) {
      platform::GameObject& slot = UiElement("Slot" + std::to_string(i), &bar, {-240.0f + 160.0f * i, 0}, {100, 100});
      slot.SetTag(game::BaseObject::kItemTag);
      slot.AddComponent<platform::ui::Image>().SetColor({1, 1, 1, 1});
      auto& drag = slot.AddComponent<game::DragObject>();
      drag.Id = i;
      m_itemList->_items.emplace_back(drag);
    }
    // Wired before its creation hook, as content does: the first InitStage hides the bar.
    platform::GameObject& state = world().CreateObject("IngameManager", nullptr, true);
    m_manager = &state.AddComponent<game::IngameManager>();
    m_manager->_itemListView = m_itemList;
    world().ActivateTree(state);
  }

  // --- The scene --------------------------------------------------------------------------

  game::IngameManager& manager() { return *m_manager; }
  platform::ui::PointerDispatcher& dispatcher() { return *m_dispatcher; }
  platform::GameObject& stageLayer() { return *m_stageLayer; }
  platform::GameObject& canvasObject() { return m_canvas->GetGameObject(); }
  game::DragObject& slot(int index) { return *m_itemList->_items.at(static_cast<size_t>(index)); }
  platform::ui::Image& slotImage(int index) { return *slot(index).GetGameObject().GetComponent<platform::ui::Image>(); }
  bool SlotShown(int index) { return slot(index).GetGameObject().ActiveSelf(); }
  /// The stage state's slot `index` (nullptr when empty).
  game::ItemObject* SlotItem(int index) { return manager().GetItemList()[static_cast<size_t>(index)].Get(); }

  int32_t flags() { return manager().Flags().Value(); }
  bool HasFlag(int flag) { return game::IntegerExt::HasFlag(flags(), flag); }
  /// A flag set from flag numbers ({1, 2} -> 6).
  static int32_t FlagsOf(std::initializer_list<int> numbers) {
    int32_t value = 0;
    for (int n : numbers) value = game::IntegerExt::WithFlag(value, n);
    return value;
  }

  // --- Building a stage in code -------------------------------------------------------------

  /// A UI element: pivot `center` canvas units from its parent's centre, `size` canvas units.
  platform::GameObject& UiElement(const std::string& name, platform::GameObject* parent, Vec2 center, Vec2 size) {
    platform::GameObject& go = world().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    auto& rect = platform::ui::RectTransform::Of(go);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(center);
    return go;
  }

  /// A plain object under the stage layer for stage data to show and hide (it takes no taps).
  platform::GameObject& MakeObject(const std::string& name, bool active = true) {
    platform::GameObject& go = world().CreateObject(name, &stageLayer().GetTransform());
    go.SetActive(active);
    return go;
  }

  /// A tap area on the stage: an image, placed on the next free place of a grid so that
  /// tests need not lay out their objects.
  platform::GameObject& MakeTapArea(const std::string& name) {
    const int column = m_placed % 3;
    const int row = m_placed / 3;
    ++m_placed;
    platform::GameObject& go = UiElement(name, &stageLayer(), {-200.0f + 200.0f * column, 440.0f - 170.0f * row}, {120, 120});
    go.AddComponent<platform::ui::Image>().SetColor({1, 1, 1, 1});
    return go;
  }

  /// A fixed stage object with these entries (its first-enable hook wires them next frame).
  game::StaticObjects& MakeStaticObject(const std::string& name, std::vector<Entry> entries) {
    platform::GameObject& go = MakeTapArea(name);
    auto& object = go.AddComponent<game::StaticObjects>();
    object._touchAreaImage = go.GetComponent<platform::ui::Image>();
    object.Objects = std::move(entries);
    return object;
  }

  /// A collectable item with its own tap area and an icon named after it.
  game::ItemObject& MakeItem(const std::string& name, int id) {
    platform::GameObject& go = MakeTapArea(name);
    auto& item = go.AddComponent<game::ItemObject>();
    item._Id = id;
    item.ItemIcon = Icon("Sprites/" + name);
    return item;
  }

  /// An item already in the bar: it lies on the stage for a frame, then is collected through
  /// GetItem, as a tap would.
  game::ItemObject& GiveItem(const std::string& name, int id) {
    game::ItemObject& item = MakeItem(name, id);
    Frames(1);  // first enabled on the stage, as an item lying there would be
    item.GetItem();
    return item;
  }

  static platform::Resource<platform::ui::Sprite> Icon(const std::string& name) {
    return {name, platform::ui::Sprite::Make(name, 64, 64)};
  }

  /// The stage's event table; it starts (PreFlags, subscription) in the next frame.
  game::FlagController& MakeFlagController(std::vector<game::FlagInfo> infos, std::vector<int> preFlags = {}) {
    auto& controller = world().CreateObject("FlagController", &stageLayer().GetTransform()).AddComponent<game::FlagController>();
    controller.FlagInfos = std::move(infos);
    controller.PreFlags = std::move(preFlags);
    return controller;
  }

  RecordingLogic& MakeLogic(const std::string& name = "Logic") {
    return world().CreateObject(name, &stageLayer().GetTransform()).AddComponent<RecordingLogic>();
  }

  // --- Driving it through the pointer path ---------------------------------------------------

  static Vec2 CenterOf(const platform::GameObject& object) { return platform::ui::ScreenCenter(object); }

  /// Tap the object's centre and step the frame that delivers it.
  void TapOn(const platform::GameObject& object) {
    platform::ui::Tap(world(), CenterOf(object));
    Frames(1);
  }
  /// Step past the stage objects' tap throttle, so the next tap on any of them counts.
  void WaitOutTapThrottle() { Seconds(game::BaseObject::kTapThrottleSeconds + 0.05); }

  /// Drag slot `index`'s icon to a screen point and release it there (one frame).
  void DragSlotTo(int index, Vec2 screen) {
    platform::ui::Drag(world(), CenterOf(slot(index).GetGameObject()), screen);
    Frames(1);
  }
  void DragSlotTo(int index, const platform::GameObject& target) { DragSlotTo(index, CenterOf(target)); }

  /// A drag in stages, one frame each, for looking at it half-way.
  void PressSlot(int index) {
    m_pointer = CenterOf(slot(index).GetGameObject());
    pointerInput().Down(m_pointer);
    Frames(1);
  }
  void MovePointer(Vec2 screen) {
    m_pointer = screen;
    pointerInput().Move(screen);
    Frames(1);
  }
  void ReleasePointer() {
    pointerInput().Up(m_pointer);
    Frames(1);
  }

  platform::ui::PointerInput& pointerInput() { return world().Service<platform::ui::PointerInput>(); }

  /// Lines of the log that contain `needle`.
  std::vector<std::string> LogLines(std::string_view needle) {
    std::vector<std::string> out;
    for (const auto& entry : log().Entries()) {
      if (entry.text.find(needle) != std::string::npos) out.push_back(entry.text);
    }
    return out;
  }

 private:
  platform::ui::Canvas* m_canvas = nullptr;
  platform::ui::PointerDispatcher* m_dispatcher = nullptr;
  platform::GameObject* m_stageLayer = nullptr;
  game::ItemList* m_itemList = nullptr;
  game::IngameManager* m_manager = nullptr;
  int m_placed = 0;
  Vec2 m_pointer{0.0f};
};

}  // namespace testkit
