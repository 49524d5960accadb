#pragma once
// DragObject: one slot of the item bar. Dragging its icon makes a copy that follows the
// pointer (transparent to hit tests, so the drop reaches what lies under it); the drop goes
// to the stage object there, then the drag end returns the icon. The slot's image stays
// dimmed from the first drag until the slot's item changes: a new item shows at full colour.

#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "stage/ItemObject.h"

namespace platform::ui {
class Image;
}

namespace game {

class DragObject : public platform::Behaviour {
 public:
  /// Colour the slot image takes once a drag has started (kept until the item changes).
  static constexpr platform::Color kDimmed{0.6f, 0.6f, 0.6f, 0.6f};

  platform::Ref<platform::Transform> CanvasTran;
  platform::Ref<platform::GameObject> DraggingObject;
  platform::Ref<ItemObject> Item;
  /// This slot's index in the bar (0..3).
  int Id = 0;

  void Init(ItemObject& item);
  void InitForRemove();
  /// Destroy the dragged copy, if any, and show the slot's image again.
  void ReturnObject();
  ItemObject* RegisterItem() const { return Item.Get(); }
  void CreateDragObject();

 protected:
  /// First-enable hook: record the parent and subscribe to the slot's drag events.
  void Start() override;

 private:
  platform::ui::Image* SlotImage() const;
  void OnDragStart(const platform::ui::PointerEventData& e);
  void OnDrag(const platform::ui::PointerEventData& e);
  void OnDragEnd();
  void MoveCopyTo(const platform::Vec2& screenPosition);
  /// Give the slot image back the colour it had before it was dimmed.
  void RestoreColor();
  bool m_subscribed = false;
  /// The slot image's colour before the dimming; set while it is dimmed.
  std::optional<platform::Color> m_undimmedColor;
};

}  // namespace game
