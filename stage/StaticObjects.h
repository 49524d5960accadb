#pragma once
// StaticObjects: a fixed stage object whose entries say what a tap or a drop does, under
// which flag conditions and with which item, and what is shown, hidden, given, set and run.
// One tap or drop runs the handlers of every entry in order.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "stage/BaseObject.h"

namespace game {

class BaseLogic;
class DragObject;
class IngameManager;
class ItemObject;

class StaticObjects : public BaseObject {
 public:
  /// One entry: the conditions and effects of a tap or a drop.
  struct Object {
    std::string Label;
    int UnlockedItemId = 0;
    bool IsTouchEvent = false;
    bool IsDestroy = false;
    platform::Ref<platform::GameObject> InstantiateObject;
    platform::Ref<platform::GameObject> OnObject;
    platform::Ref<platform::GameObject> OffObject;
    int PreFlagNum = -1;
    int PreInversionFlagNum = -1;
    int DeleteFlagNum = -1;
    platform::Ref<platform::GameObject> AfterAniObj;
    platform::Ref<platform::GameObject> DragedOnObject;
    platform::Ref<platform::GameObject> DragedOffObject;
    int OnTouchFlagNum = -1;
    int OnDropFlagNum = -1;
    bool IsDragedOnlyOne = false;
    bool IsAction = false;
    bool IsRemoveItem = false;
    platform::Ref<ItemObject> TouchItemObject;
    platform::Ref<ItemObject> DropItemObject;
    platform::Ref<BaseLogic> BeforeTouchExecutionLogic;
    platform::Ref<BaseLogic> AfterTouchExecutionLogic;
    platform::Ref<BaseLogic> BeforeDropExecutionLogic;
    platform::Ref<BaseLogic> AfterDropExecutionLogic;
    std::vector<platform::Ref<platform::GameObject>> OffObjects;
    std::vector<platform::Ref<platform::GameObject>> OnObjects;
    std::vector<platform::Ref<platform::GameObject>> AfterDropOffObjects;
    int TouchCount = 0;
    /// Taps that are only counted before a tap completes the action.
    int TouchCountMax = 0;
  };

  platform::Ref<platform::ui::Image> _touchAreaImage;
  std::vector<Object> Objects;
  /// Busy latch shared by all entries, held only while one entry's handler runs.
  bool CanTouch = true;

  static void SetActiveObjects(const std::vector<platform::Ref<platform::GameObject>>& objects,
                               bool isActive);
  void AfterTouchEvent(Object& entry);
  void AfterDropEvent(Object& entry);

 protected:
  /// First-enable hook: make the tap area invisible and wire one tap and one drop handler
  /// per entry.
  void Start() override;

 private:
  void OnTap(size_t index);
  void OnDrop(size_t index, const platform::ui::PointerEventData& e);
  bool FlagConditionsHold(const Object& entry, const IngameManager& manager) const;
};

}  // namespace game
