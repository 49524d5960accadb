/*
 * Describes the stage's components, records and enums to the component registry, so that content
 * can name them and fill their fields. RegisterStageComponents is the entry point; it calls one
 * helper per group and ends with the logic steps from LogicContent. Base types are registered
 * ahead of the types that name them through Base, an order to keep when adding entries. The quoted
 * strings are the names content uses, so odd spellings such as "DragedOnObject" have to stay even
 * if the C++ member is renamed.
 */
#include "stage/StageContent.h"

#include "platform/content/ComponentRegistry.h"
#include "stage/BaseLogic.h"
#include "stage/DragObject.h"
#include "stage/FlagController.h"
#include "stage/IngameManager.h"
#include "stage/ItemList.h"
#include "stage/ItemObject.h"
#include "stage/ItemPopup.h"
#include "stage/LogicContent.h"
#include "stage/StaticObjects.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/animation/Animator.h"
#include "screens/playback/BaseAnimator.h"

namespace game {

namespace {

void RegisterStageState(platform::ComponentRegistry& r) {
  using Status = IngameManager::GameStatus;
  r.RegisterEnum<Status>("GameStatus", {{"PLAY", Status::PLAY}, {"GAMEOVER", Status::GAMEOVER},
                                        {"CLEAR", Status::CLEAR}});
  // Exposing IsDontDestroy lets content decide per object whether the manager is kept across scene
  // loads; SingletonComponent reads it in Awake, so changing it after that has no effect there.
  r.RegisterComponent<IngameManager>()
      .Field("IsDontDestroy", &IngameManager::IsDontDestroy)
      .Field("_itemListView", &IngameManager::_itemListView);
}

void RegisterFlagEvents(platform::ComponentRegistry& r) {
  // The plain base runs its after-logics at once: content uses it to fan a chain out.
  r.RegisterComponent<BaseLogic>().Field("_afterLogics", &BaseLogic::_afterLogics);
  // A record, not a component: it has no object of its own. FlagNumber() modifies the field
  // directly before it, so a new field must go after the modifier, never between the two.
  r.RegisterStruct<FlagInfo>("FlagInfo")
      .Field("Label", &FlagInfo::Label)
      .Field("Flag", &FlagInfo::Flag)
      .Field("EachFlag", &FlagInfo::EachFlag).FlagNumber()
      .Field("EachFlags", &FlagInfo::EachFlags).FlagNumber()
      .Field("PreInversionFlagNum", &FlagInfo::PreInversionFlagNum).FlagNumber()
      .Field("AfterFlagNum", &FlagInfo::AfterFlagNum).FlagNumber()
      .Field("DeleteFlagNum", &FlagInfo::DeleteFlagNum).FlagNumber()
      .Field("State", &FlagInfo::State)
      .Field("StartCameraTime", &FlagInfo::StartCameraTime)
      .Field("StartAnimationTime", &FlagInfo::StartAnimationTime)
      .Field("OnSceneObject", &FlagInfo::OnSceneObject)
      .Field("OffSceneObject", &FlagInfo::OffSceneObject)
      .Field("OffSceneObjectAfterAnim", &FlagInfo::OffSceneObjectAfterAnim)
      .Field("AfterAniObj", &FlagInfo::AfterAniObj)
      .Field("GetItemObject", &FlagInfo::GetItemObject)
      .Field("IsDone", &FlagInfo::IsDone)
      .Field("CanUpdateIsDone", &FlagInfo::CanUpdateIsDone)
      .Field("CanStopEventSystem", &FlagInfo::CanStopEventSystem)
      .Field("AfterExecutionLogic", &FlagInfo::AfterExecutionLogic);
  r.RegisterComponent<FlagController>()
      .Field("FlagInfos", &FlagController::FlagInfos)
      .Field("PreFlags", &FlagController::PreFlags).FlagNumber()
      .Field("PreLogics", &FlagController::PreLogics);
}

void RegisterStageObjects(platform::ComponentRegistry& r) {
  // Registered without fields and as abstract: it is here so that ItemObject and StaticObjects can
  // name it as their base.
  r.RegisterAbstract<BaseObject>();
  r.RegisterComponent<ItemObject>()
      .Base<BaseObject>()
      .Field("ItemIcon", &ItemObject::ItemIcon)
      .Field("_Id", &ItemObject::_Id)
      .Field("PreFlagNum", &ItemObject::PreFlagNum)
      .Field("OnFlagNum", &ItemObject::OnFlagNum).FlagNumber()
      .Field("OffFlagNum", &ItemObject::OffFlagNum).FlagNumber()
      .Field("ShowObject", &ItemObject::ShowObject)
      .Field("DeleteObject", &ItemObject::DeleteObject)
      .Field("_dragFollower", &ItemObject::_dragFollower)
      .Field("AdjustPosition", &ItemObject::AdjustPosition)
      .Field("HideObjectsOnGet", &ItemObject::HideObjectsOnGet);

  using Entry = StaticObjects::Object;
  // One entry describes one reaction of a StaticObjects component to a tap, a drop or both.
  // OnObject and OffObject are used by taps, DragedOnObject and DragedOffObject by drops, while
  // OnObjects and OffObjects serve both. InstantiateObject is only switched active; StaticObjects
  // creates no copy of it. TouchCount and IsAction are running state that StaticObjects also
  // writes, so a value given by content is just the starting point. The Help texts are Japanese
  // descriptions for the fields they follow; update them together with the behaviour in
  // StaticObjects.cpp.
  r.RegisterStruct<Entry>("StaticObjects.Object")
      .Field("Label", &Entry::Label).Help("説明")
      .Field("UnlockedItemId", &Entry::UnlockedItemId)
          .Help("このオブジェクトを動作させるのに必要なアイテム(ドラッグ時のみ使用)")
      .Field("IsTouchEvent", &Entry::IsTouchEvent)
      .Field("IsDestroy", &Entry::IsDestroy)
          .Help("動作後にこのオブジェクト自身を消すかどうか(タップ・ドラッグ問わず)")
      .Field("InstantiateObject", &Entry::InstantiateObject)
      .Field("OnObject", &Entry::OnObject).Help("動作時に表示するオブジェクト")
      .Field("OffObject", &Entry::OffObject).Help("動作時に非表示にするオブジェクト")
      .Field("PreFlagNum", &Entry::PreFlagNum).FlagNumber()
          .Help("このオブジェクトを動作させるときに満たしているべきフラグ(アイテムよりも先に判定される)")
      .Field("PreInversionFlagNum", &Entry::PreInversionFlagNum).FlagNumber()
          .Help("このオブジェクトを動作させるときに満たしてはいけないフラグ(アイテムよりも先に判定される)")
      .Field("DeleteFlagNum", &Entry::DeleteFlagNum).FlagNumber()
          .Help("このオブジェクトを動作させたあと消去するフラグ")
      .Field("AfterAniObj", &Entry::AfterAniObj)
          .Help("アニメーションが終了したあとに表示するオブジェクト")
      .Field("DragedOnObject", &Entry::DragedOnObject).Help("アイテムドラッグ後に表示するオブジェクト")
      .Field("DragedOffObject", &Entry::DragedOffObject)
          .Help("アイテムドラッグ後に非表示にするオブジェクト")
      .Field("OnTouchFlagNum", &Entry::OnTouchFlagNum).FlagNumber()
      .Field("OnDropFlagNum", &Entry::OnDropFlagNum).FlagNumber()
      .Field("IsDragedOnlyOne", &Entry::IsDragedOnlyOne)
      .Field("IsAction", &Entry::IsAction)
      .Field("IsRemoveItem", &Entry::IsRemoveItem)
      .Field("TouchItemObject", &Entry::TouchItemObject)
          .Help("オブジェクトをタッチしたときにもらえるアイテム")
      .Field("DropItemObject", &Entry::DropItemObject).Help("ドラッグ＆ドロップ後にもらえるアイテム")
      .Field("BeforeTouchExecutionLogic", &Entry::BeforeTouchExecutionLogic)
      .Field("AfterTouchExecutionLogic", &Entry::AfterTouchExecutionLogic)
      .Field("BeforeDropExecutionLogic", &Entry::BeforeDropExecutionLogic)
      .Field("AfterDropExecutionLogic", &Entry::AfterDropExecutionLogic)
      .Field("OffObjects", &Entry::OffObjects).Help("アクション後に[非表示]にするオブジェクト配列版")
      .Field("OnObjects", &Entry::OnObjects).Help("アクション後に[表示]するオブジェクト配列版")
      .Field("AfterDropOffObjects", &Entry::AfterDropOffObjects)
          .Help("ドロップアクション後に[非表示]にするオブジェクト配列版")
      .Field("TouchCount", &Entry::TouchCount)
          .Help("タッチカウンター(1以上設定で設定回数タップでフラグを立てる)")
      .Field("TouchCountMax", &Entry::TouchCountMax);
  // The order of Objects matters, because the entries handle the same tap one after another. If
  // entry 0 sets flag 4 and entry 1 has PreFlagNum 4, entry 1 can react within that same tap.
  // CanTouch is likewise a starting value: false makes taps be ignored, but handling a drop leaves
  // it true.
  r.RegisterComponent<StaticObjects>()
      .Base<BaseObject>()
      .Field("_touchAreaImage", &StaticObjects::_touchAreaImage)
      .Field("Objects", &StaticObjects::Objects)
      .Field("CanTouch", &StaticObjects::CanTouch);
}

void RegisterItemBar(platform::ComponentRegistry& r) {
  r.RegisterComponent<ItemList>().Field("_items", &ItemList::_items);
  // Id is the number StaticObjects::OnDrop passes to IngameManager::RemoveItem. The slot's Item
  // reference, which OnDrop also reads, is not registered here.
  r.RegisterComponent<DragObject>().Field("Id", &DragObject::Id);
  r.RegisterComponent<ItemPopup>()
      .Field("_animator", &ItemPopup::_animator)
      .Field("_itemImage", &ItemPopup::_itemImage)
      .Field("_button", &ItemPopup::_button)
      .Field("_tapBlock", &ItemPopup::_tapBlock);
}

}  // namespace

void RegisterStageComponents(platform::ComponentRegistry& registry) {
  RegisterStageState(registry);
  // Registers BaseLogic with its _afterLogics field, which the steps registered by
  // RegisterLogicComponents inherit, so this call has to stay ahead of that one.
  RegisterFlagEvents(registry);
  RegisterStageObjects(registry);
  RegisterItemBar(registry);
  RegisterLogicComponents(registry);
}

}  // namespace game
