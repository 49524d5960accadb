#pragma once
// ItemObject: a collectable item on the stage. A tap puts it into the item bar; while its
// bar icon is dragged, an optional follower object tracks the pointer.

#include <functional>
#include <vector>

#include "platform/content/Resource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/rx/ObservableValue.h"
#include "platform/ui/Sprite.h"
#include "stage/BaseObject.h"

namespace game {

class ItemObject : public BaseObject {
 public:
  platform::Resource<platform::ui::Sprite> ItemIcon;
  /// Item identifier, compared with a drop entry's UnlockedItemId.
  int _Id = 0;
  /// -1 lets the item be collected; any other value keeps GetItem from doing anything.
  int PreFlagNum = -1;
  int OnFlagNum = -1;
  int OffFlagNum = -1;
  platform::Ref<platform::GameObject> ShowObject;
  platform::Ref<platform::GameObject> DeleteObject;
  platform::Ref<platform::Transform> _dragFollower;
  /// Offset of the follower from the dragged icon.
  platform::Vec3 AdjustPosition{0.0f};
  std::vector<platform::Ref<platform::GameObject>> HideObjectsOnGet;

  // Run-time state, not serialized.
  platform::Vec3 FollowerInitPosition{0.0f};
  platform::ObservableValue<bool> IsDragging{false};
  platform::Vec3 PointerPosition{0.0f};
  std::function<void()> OnDragReleased;

  int Id() const { return _Id; }
  platform::Transform* DragFollower() const { return _dragFollower.Get(); }
  const platform::Resource<platform::ui::Sprite>& GetItemIcon() const { return ItemIcon; }

  /// Collect the item into the bar (see the steps in the .cpp).
  void GetItem();
  /// Put the follower back where it was when the item was first enabled.
  void ResetFolloserPosition();
  void ReleaseDrag();

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace game
