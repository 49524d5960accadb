#pragma once
// IngameManager: the stage state. Stage number, game status, flag set and the four item
// slots, as observable values that the stage objects, flag events, screens and the item bar
// read and write. One per game, surviving scene loads.

#include <cstdint>
#include <memory>

#include "platform/core/Ref.h"
#include "platform/rx/EventStream.h"
#include "platform/rx/ObservableList.h"
#include "platform/rx/ObservableValue.h"
#include "platform/rx/Subscription.h"
#include "stage/SingletonComponent.h"

namespace game {

class ItemList;
class ItemObject;

class IngameManager : public SingletonComponent<IngameManager> {
 public:
  enum class GameStatus : int32_t { PLAY = 0, GAMEOVER = 1, CLEAR = 2 };
  using ItemSlots = platform::ObservableList<platform::Ref<ItemObject>>;

  static constexpr int kSlotCount = 4;

  /// The item bar view mirroring the slots (set in the scene).
  platform::Ref<ItemList> _itemListView;
  platform::ObservableValue<GameStatus> Status{GameStatus::PLAY};

  platform::ObservableValue<int32_t>& CurrentStageId() { return _currentStageId; }
  platform::ObservableValue<int32_t>& Flags() { return _flags; }
  /// The four slots; a new list object is made by every InitStage.
  ItemSlots& GetItemList() { return *_itemList; }
  platform::Observable<ItemObject*> OnAddItem() const { return _onAddItem.AsObservable(); }

  /// Subscribes to the stage number; every delivered value runs InitStage.
  void Bind();
  /// Status PLAY, four empty slots, the bar hidden, flag set 0.
  void InitStage();
  void ResetFlags() { _flags.SetValue(0); }
  /// Put the item into the first empty slot; false when all four are taken.
  bool AddItem(ItemObject& item);
  /// Empty slot `index` (0..3) and its bar slot.
  void RemoveItem(int index);
  /// 1 -> 2 -> 3 -> 1; 0 and below step up by one.
  void ProceedStageId();
  /// Set the stage number to 0 and back, so every subscriber sees the stage start again.
  void Retry();

  /// Flag helpers in the one form every stage part uses: read the current set, write the
  /// new one; nothing is written when the flag already has that state.
  void SetFlag(int flag);
  void ClearFlag(int flag);
  bool IsFlagSet(int flag) const;
  /// True when slot `index` holds no item or its item's object is gone.
  bool IsSlotEmpty(int index) const;

  static const char* ToString(GameStatus status);

 protected:
  void Awake() override;

 private:
  platform::ObservableValue<int32_t> _currentStageId{1};
  std::unique_ptr<ItemSlots> _itemList;
  platform::EventStream<ItemObject*> _onAddItem;
  platform::ObservableValue<int32_t> _flags{0};
  platform::Subscription m_stageSubscription;
};

}  // namespace game
