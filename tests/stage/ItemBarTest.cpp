// The item bar: dragging a slot's icon over the stage, the follower that tracks it, and the
// pop-up that shows a collected item.

#include "stage/DragObject.h"

#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "screens/playback/BaseAnimator.h"
#include "stage/ItemPopup.h"
#include "tests/testkit/StageFixture.h"

namespace {

using game::ItemObject;
using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

class ItemBar : public testkit::StageFixture {
 protected:
  /// Items in slots 0..count-1.
  std::vector<ItemObject*> Fill(int count) {
    std::vector<ItemObject*> items;
    for (int i = 0; i < count; ++i) items.push_back(&GiveItem("Item" + std::to_string(i), i + 1));
    return items;
  }
  /// Every value IsDragging takes, the current one first.
  std::vector<bool> draggingSeen;
  platform::Subscription WatchDragging(ItemObject& item) {
    return item.IsDragging.Subscribe([this](const bool& v) { draggingSeen.push_back(v); });
  }
};

TEST_F(ItemBar, ADragMakesACopyOnTopThatIgnoresThePointer) {
  std::vector<ItemObject*> items = Fill(3);
  GameObject& slotObject = slot(2).GetGameObject();
  const Vec2 pointer = CenterOf(slotObject) + Vec2(40, 200);
  PressSlot(2);
  MovePointer(pointer);

  GameObject* copy = slot(2).DraggingObject.Get();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Dragging Object");
  EXPECT_EQ(copy->GetTransform().Parent(), slotObject.GetTransform().Parent());
  EXPECT_EQ(copy->GetTransform().SiblingIndex(), copy->GetTransform().Parent()->ChildCount() - 1);
  EXPECT_FALSE(platform::ui::CanvasGroup::BlocksRaycastsAt(*copy));
  const auto* image = copy->GetComponent<platform::ui::Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetSprite(), items[2]->GetItemIcon());
  EXPECT_EQ(image->GetColor(), platform::Color(1, 1, 1, 1));
  EXPECT_EQ(platform::ui::RectTransform::Of(*copy).Size(), Vec2(100, 100));
  EXPECT_EQ(CenterOf(*copy), pointer);
  EXPECT_FALSE(slotImage(2).Enabled());
  EXPECT_TRUE(items[2]->IsDragging.Value());
  EXPECT_EQ(items[2]->PointerPosition, Vec3(pointer, 0.0f));
  ReleasePointer();
}

TEST_F(ItemBar, ReleasingOverEmptySpaceReturnsTheIconDimmed) {
  std::vector<ItemObject*> items = Fill(3);
  auto sub = WatchDragging(*items[2]);
  DragSlotTo(2, kEmptySpace);

  EXPECT_FALSE(slot(2).DraggingObject);
  EXPECT_EQ(world().Find("Dragging Object"), nullptr);
  EXPECT_TRUE(SlotShown(2));
  EXPECT_TRUE(slotImage(2).Enabled());
  EXPECT_EQ(slotImage(2).GetColor(), game::DragObject::kDimmed);
  EXPECT_EQ(SlotItem(2), items[2]);
  EXPECT_EQ(slot(2).Item.Get(), items[2]);
  EXPECT_EQ(draggingSeen, (std::vector<bool>{false, true, false}));

  // The next copy takes the dimmed colour over.
  PressSlot(2);
  MovePointer(kEmptySpace);
  ASSERT_TRUE(slot(2).DraggingObject);
  EXPECT_EQ(slot(2).DraggingObject->GetComponent<platform::ui::Image>()->GetColor(), game::DragObject::kDimmed);
  ReleasePointer();
}

// The dimming lasts while the slot holds the dragged item: a new item in that slot, on this
// stage or a later one, shows at full colour and its first copy too.
TEST_F(ItemBar, ANewItemInADimmedSlotShowsAtFullColour) {
  const platform::Color full(1, 1, 1, 1);
  ItemObject& first = *Fill(1)[0];
  DragSlotTo(0, kEmptySpace);
  ASSERT_EQ(slotImage(0).GetColor(), game::DragObject::kDimmed);
  slot(0).Init(first);  // the same item again: still the one that was dragged
  EXPECT_EQ(slotImage(0).GetColor(), game::DragObject::kDimmed);

  manager().RemoveItem(0);
  ItemObject& second = GiveItem("Second", 7);
  ASSERT_EQ(SlotItem(0), &second);
  EXPECT_EQ(slotImage(0).GetColor(), full);
  PressSlot(0);
  MovePointer(kEmptySpace);
  ASSERT_TRUE(slot(0).DraggingObject);
  EXPECT_EQ(slot(0).DraggingObject->GetComponent<platform::ui::Image>()->GetColor(), full);
  EXPECT_EQ(slotImage(0).GetColor(), game::DragObject::kDimmed) << "dimmed while the drag lasts";
  ReleasePointer();

  manager().InitStage();  // a new stage: the bar is emptied, the slot keeps its look
  EXPECT_EQ(slotImage(0).GetColor(), game::DragObject::kDimmed);
  GiveItem("Third", 8);
  EXPECT_EQ(slotImage(0).GetColor(), full);
}

TEST_F(ItemBar, TheFollowerTracksTheDraggedIconAndGoesBackAfterwards) {
  GameObject& lantern = MakeObject("Lantern");
  lantern.GetTransform().SetPosition({5, 6, 7});
  ItemObject& item = MakeItem("Lamp", 1);
  item._dragFollower = &lantern.GetTransform();
  item.AdjustPosition = {0, 10, -2};
  Frames(1);  // first enabled: the follower's position is recorded
  item.GetItem();
  lantern.GetTransform().SetPosition({50, 60, 70});  // moved meanwhile; it returns to the record

  PressSlot(0);
  for (const Vec2 pointer : {Vec2(200, 300), Vec2(260, 420)}) {
    MovePointer(pointer);
    const Vec3 copy = slot(0).DraggingObject->GetTransform().Position();
    EXPECT_EQ(Vec2(copy), pointer);
    EXPECT_EQ(lantern.GetTransform().Position(), copy + item.AdjustPosition);
    EXPECT_EQ(item.PointerPosition, Vec3(pointer, 0.0f));
  }
  ReleasePointer();
  EXPECT_EQ(lantern.GetTransform().Position(), Vec3(5, 6, 7));
  EXPECT_FALSE(item.IsDragging.Value());
}

TEST_F(ItemBar, ReleaseDragSendsTheIconBackInTheMiddleOfADrag) {
  ItemObject& item = *Fill(1)[0];
  PressSlot(0);
  MovePointer(kEmptySpace);
  ASSERT_TRUE(slot(0).DraggingObject);
  item.ReleaseDrag();
  EXPECT_FALSE(slot(0).DraggingObject);
  EXPECT_TRUE(slotImage(0).Enabled());
  Frames(1);
  EXPECT_EQ(world().Find("Dragging Object"), nullptr);
  // The rest of the gesture moves nothing and ends the drag as usual.
  MovePointer(kEmptySpace + Vec2(30, 30));
  EXPECT_FALSE(slot(0).DraggingObject);
  ReleasePointer();
  EXPECT_FALSE(item.IsDragging.Value());
  EXPECT_EQ(SlotItem(0), &item);
}

// --- The pop-up -------------------------------------------------------------------------------

constexpr const char* kPopupController = R"({
  "layers": [{"name": "Base Layer", "defaultState": "PopupOpen", "states": [
    {"name": "PopupOpen", "length": 0.25},
    {"name": "PopupClose", "length": 0.5}
  ]}]
})";

class Popup : public ItemBar {
 protected:
  Popup() {
    // The block lies under the popup and over the stage and the bar.
    tapBlock = &UiElement("TapBlock", &canvasObject(), {0, 0}, {640, 1136});
    tapBlock->AddComponent<platform::ui::Image>();
    tapBlock->SetActive(false);
    GameObject& root = UiElement("ItemPopup", &canvasObject(), {0, 100}, {400, 400});
    auto controller = platform::AnimatorController::Parse(kPopupController, "popup.json");
    EXPECT_TRUE(controller) << controller.Message();
    root.AddComponent<platform::Animator>(controller.Value());
    auto& animator = root.AddComponent<game::BaseAnimator>();
    GameObject& icon = UiElement("Icon", &root, {0, 50}, {128, 128});
    GameObject& close = UiElement("Close", &root, {0, -150}, {200, 80});
    close.AddComponent<platform::ui::Image>();
    closeButton = &close;
    popup = &root.AddComponent<game::ItemPopup>();
    popup->_animator = animator;
    popup->_itemImage = &icon.AddComponent<platform::ui::Image>();
    popup->_button = &close.AddComponent<platform::ui::Button>();
    popup->_tapBlock = tapBlock;
    root.SetActive(false);
  }
  /// What the popup presenter does when an item enters the bar.
  void Open(ItemObject& item) {
    popup->GetGameObject().SetActive(true);
    popup->Show(item);
    Frames(1);
  }
  GameObject* tapBlock = nullptr;
  GameObject* closeButton = nullptr;
  game::ItemPopup* popup = nullptr;
};

TEST_F(Popup, ShowsTheIconAndBlocksTheStageUntilClosed) {
  game::StaticObjects& bell = MakeStaticObject("Bell", {Entry{.IsTouchEvent = true, .TouchCountMax = 100}});
  ItemObject& key = GiveItem("Key", 1);
  Open(key);
  EXPECT_EQ(popup->_itemImage->GetSprite(), key.GetItemIcon());
  EXPECT_TRUE(tapBlock->ActiveSelf());
  TapOn(bell.GetGameObject());
  EXPECT_EQ(bell.Objects[0].TouchCount, 0);

  TapOn(*closeButton);
  EXPECT_FALSE(tapBlock->ActiveSelf()) << "the block goes at once";
  EXPECT_TRUE(popup->GetGameObject().ActiveSelf()) << "the popup waits for its closing state";
  Seconds(0.4);
  EXPECT_TRUE(popup->GetGameObject().ActiveSelf());
  Seconds(0.2);
  EXPECT_FALSE(popup->GetGameObject().ActiveSelf());

  TapOn(bell.GetGameObject());
  EXPECT_EQ(bell.Objects[0].TouchCount, 1);

  // The next pick-up opens it again, from its opening state, and it closes again.
  ItemObject& coin = GiveItem("Coin", 2);
  Open(coin);
  EXPECT_EQ(popup->_itemImage->GetSprite(), coin.GetItemIcon());
  EXPECT_TRUE(tapBlock->ActiveSelf());
  EXPECT_TRUE(popup->GetGameObject().GetComponent<platform::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("PopupOpen"));
  TapOn(*closeButton);
  Seconds(0.6);
  EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
  EXPECT_FALSE(tapBlock->ActiveSelf());
}

}  // namespace
