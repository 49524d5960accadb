/*
 * Makes the screen behaviours available to content by name and lists the members a file may fill
 * in. Unlike the UI registration, which goes through getters and setters, these entries point
 * straight at public data members, so loading a value runs no code of the component. Record types
 * used inside lists get struct entries of their own.
 */
#include "screens/ScreensContent.h"

#include "platform/content/ComponentRegistry.h"
#include "screens/AttributionController.h"
#include "screens/ChangeLevel.h"
#include "screens/MenuEntries.h"
#include "screens/ChangeStagePresenter.h"
#include "screens/PopupPresenter.h"
#include "screens/ResultPresenter.h"
#include "screens/ResultView.h"
#include "screens/RetryButtonView.h"
#include "screens/TitleView.h"
#include "screens/TutorialTrigger.h"
#include "screens/playback/BaseAnimator.h"
#include "platform/ui/Button.h"
#include "stage/ItemPopup.h"

namespace game {

void RegisterScreensComponents(platform::ComponentRegistry& r) {
  // Entered without fields, so content can attach it but has nothing to set through this entry.
  r.RegisterComponent<BaseAnimator>();
  // The quoted name is what content files use. Renaming the member in C++ leaves files valid as
  // long as the string stays the same.
  r.RegisterComponent<ChangeStagePresenter>().Field("_stageLayer", &ChangeStagePresenter::_stageLayer);
  r.RegisterComponent<ResultPresenter>()
      .Field("_clearObj", &ResultPresenter::_clearObj)
      .Field("_gameoverObj", &ResultPresenter::_gameoverObj);
  r.RegisterComponent<PopupPresenter>().Field("_itemPopup", &PopupPresenter::_itemPopup);
  r.RegisterComponent<TitleView>()
      .Field("_layer", &TitleView::_layer)
      .Field("_startButton", &TitleView::_startButton);
  r.RegisterComponent<ResultView>()
      .Field("_resultLayer", &ResultView::_resultLayer)
      .Field("_nextButton", &ResultView::_nextButton);
  r.RegisterComponent<RetryButtonView>()
      .Field("_failedLayer", &RetryButtonView::_failedLayer)
      .Field("_retryButton", &RetryButtonView::_retryButton);
  r.RegisterComponent<TutorialTrigger>().Field("tutorialReference", &TutorialTrigger::tutorialReference);
  // The element type of ChangeLevel's bindings list, described here so that each record's button
  // and scene can be filled in.
  r.RegisterStruct<ChangeLevel::Binding>("ChangeLevel.Binding")
      .Field("button", &ChangeLevel::Binding::button)
      .Field("scene", &ChangeLevel::Binding::scene);
  r.RegisterComponent<ChangeLevel>().Field("bindings", &ChangeLevel::bindings);
  r.RegisterStruct<MenuEntries::Entry>("MenuEntries.Entry")
      .Field("name", &MenuEntries::Entry::name)
      .Field("label", &MenuEntries::Entry::label)
      .Field("scene", &MenuEntries::Entry::scene)
      .Field("color", &MenuEntries::Entry::color);
  // The range belongs to m_Spacing alone. Zero is allowed and would stack all the buttons on one
  // spot.
  r.RegisterComponent<MenuEntries>()
      .Field("m_ButtonTemplate", &MenuEntries::m_ButtonTemplate)
      .Field("m_Entries", &MenuEntries::m_Entries)
      .Field("m_Spacing", &MenuEntries::m_Spacing)
      .Range(0, 10000);
  // No fields here: its instance pointer and listener id are runtime state that it obtains itself.
  r.RegisterComponent<AttributionController>();
}

}  // namespace game
