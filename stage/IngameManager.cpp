/*
 * Keeps the stage state and holds the slot list and the bar view in step. Awake subscribes to the
 * stage number, and a delivered number rebuilds status, slots, bar and flags through InitStage.
 * AddItem and RemoveItem then use one index for both list and view, while flag changes compute a
 * new set with IntegerExt and write it to the observable value.
 */
#include "stage/IngameManager.h"

#include "stage/IntegerExt.h"
#include "stage/ItemList.h"
#include "stage/ItemObject.h"

namespace game {

const char* IngameManager::ToString(GameStatus status) {
  switch (status) {
    case GameStatus::PLAY: return "PLAY";
    case GameStatus::GAMEOVER: return "GAMEOVER";
    case GameStatus::CLEAR: return "CLEAR";
  }
  return "PLAY";
}

void IngameManager::Awake() {
  SingletonComponent::Awake();
  // An instance already marked for destruction must not subscribe, or it would run InitStage on
  // stage changes as well.
  if (IsDestroyRequested() || GetGameObject().IsDestroyRequested()) return;
  Bind();
}

void IngameManager::Bind() {
  m_stageSubscription = _currentStageId.Subscribe([this](const int32_t&) { InitStage(); });
}

void IngameManager::InitStage() {
  Status.SetValue(GameStatus::PLAY);
  _itemList = std::make_unique<ItemSlots>();
  for (int i = 0; i < kSlotCount; ++i) _itemList->Add({});
  if (auto* view = _itemListView.Get()) view->Init();
  // Flags are reset last, so a flag subscriber woken by this write finds status PLAY and empty
  // slots.
  ResetFlags();
}

bool IngameManager::IsSlotEmpty(int index) const {
  // A missing list or an index out of range counts as not empty, so a caller looking for room does
  // not pick it.
  if (!_itemList || index < 0 || index >= static_cast<int>(_itemList->Count())) return false;
  return !(*_itemList)[static_cast<size_t>(index)];
}

bool IngameManager::AddItem(ItemObject& item) {
  if (!_itemList) InitStage();
  for (int index = 0; index < kSlotCount; ++index) {
    if (!IsSlotEmpty(index)) continue;
    _itemList->Set(static_cast<size_t>(index), platform::Ref<ItemObject>(item));
    if (auto* view = _itemListView.Get()) view->Add(index, item);
    // Emitted after the list and the view are updated, so listeners find the item in its slot.
    _onAddItem.Emit(&item);
    return true;
  }
  return false;
}

void IngameManager::RemoveItem(int index) {
  if (index < 0 || index >= kSlotCount || !_itemList) return;
  if (auto* view = _itemListView.Get()) view->Remove(index);
  _itemList->Set(static_cast<size_t>(index), {});
}

void IngameManager::ProceedStageId() {
  const int32_t v = _currentStageId.Value();
  // Wrap-safe 32-bit step: the largest value steps to 1 like every value of 3 and above.
  const int64_t next = static_cast<int64_t>(v) + 1;
  _currentStageId.SetValue(next >= 4 ? 1 : static_cast<int32_t>(next));
}

void IngameManager::Retry() {
  const int32_t v = _currentStageId.Value();
  _currentStageId.SetValue(0);
  _currentStageId.SetValue(v);
}

void IngameManager::SetFlag(int flag) {
  _flags.SetValue(IntegerExt::WithFlag(_flags.Value(), flag));
}

void IngameManager::ClearFlag(int flag) {
  _flags.SetValue(IntegerExt::WithoutFlag(_flags.Value(), flag));
}

bool IngameManager::IsFlagSet(int flag) const {
  // The sign test makes -1, the "no flag" number, read as not set.
  return flag >= 0 && IntegerExt::HasFlag(_flags.Value(), flag);
}

}  // namespace game
