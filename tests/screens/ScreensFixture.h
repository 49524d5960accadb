#pragma once
// The game scene's screens on top of the stage fixture: the stage loader (its stage layer is
// the fixture's), the title, clear and game-over layers with their buttons, and the item
// pop-up with its presenter. Stage templates come from a temporary content folder that each
// test fills (WriteStage); every component type is registered as the game does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameSetup.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/content/Resources.h"
#include "platform/ui/Button.h"
#include "screens/ChangeStagePresenter.h"
#include "screens/PopupPresenter.h"
#include "screens/ResultPresenter.h"
#include "screens/ResultView.h"
#include "screens/RetryButtonView.h"
#include "screens/TitleView.h"
#include "screens/playback/BaseAnimator.h"
#include "stage/ItemPopup.h"
#include "tests/testkit/StageFixture.h"

namespace screens_test {

using platform::GameObject;

class ScreensFixture : public testkit::StageFixture {
 protected:
  ScreensFixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    m_root = std::filesystem::temp_directory_path() / ("hakoniwa-screens-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "resources");
    app::RegisterAll(world());
    world().Service<platform::Resources>().SetContentRoot(m_root);
  }
  ~ScreensFixture() override {
    m_world.reset();
    std::filesystem::remove_all(m_root);
  }

  /// Write resources/Prefabs/Stage/Stage<n>.json holding one object tree.
  void WriteStage(int number, const std::string& root) {
    const auto path = m_root / "resources/Prefabs/Stage" / ("Stage" + std::to_string(number) + ".json");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "{\"objects\": [" << root << "]}";
  }

  /// Build the screens. Their first-enable hooks run in the next frame, the stage loader's
  /// first, as in the game scene.
  void BuildScreens() {
    GameObject& screens = world().CreateObject("Screens");
    loader = &screens.AddComponent<game::ChangeStagePresenter>();
    loader->_stageLayer = stageLayer();

    // Layers above the stage and the bar, each a full-screen image that catches taps.
    titleLayer = &Layer("Title");
    clearLayer = &Layer("Clear", false);
    gameoverLayer = &Layer("GameOver", false);
    startButton = &ButtonOn(*titleLayer, "Start");
    nextButton = &ButtonOn(*clearLayer, "Next");
    retryButton = &ButtonOn(*gameoverLayer, "Retry");

    auto& result = screens.AddComponent<game::ResultPresenter>();
    result._clearObj = clearLayer;
    result._gameoverObj = gameoverLayer;
    auto& title = screens.AddComponent<game::TitleView>();
    title._layer = titleLayer;
    title._startButton = startButton->GetComponent<platform::ui::Button>();
    auto& next = screens.AddComponent<game::ResultView>();
    next._resultLayer = clearLayer;
    next._nextButton = nextButton->GetComponent<platform::ui::Button>();
    auto& retry = screens.AddComponent<game::RetryButtonView>();
    retry._failedLayer = gameoverLayer;
    retry._retryButton = retryButton->GetComponent<platform::ui::Button>();
    BuildPopup(screens.AddComponent<game::PopupPresenter>());
  }

  GameObject& Layer(const std::string& name, bool active = true) {
    GameObject& layer = UiElement(name, &canvasObject(), {0, 0}, {640, 1136});
    layer.AddComponent<platform::ui::Image>();
    layer.SetActive(active);
    return layer;
  }
  GameObject& ButtonOn(GameObject& layer, const std::string& name) {
    GameObject& button = UiElement(name, &layer, {0, -200}, {240, 90});
    button.AddComponent<platform::ui::Image>();
    button.AddComponent<platform::ui::Button>();
    return button;
  }

  void BuildPopup(game::PopupPresenter& presenter) {
    popupBlock = &Layer("TapBlock", false);
    GameObject& root = UiElement("ItemPopup", &canvasObject(), {0, 100}, {400, 400});
    auto controller = platform::AnimatorController::Parse(
        R"({"layers": [{"name": "Base Layer", "states": [{"name": "PopupOpen", "length": 0.25},
                                                        {"name": "PopupClose", "length": 0.5}]}]})",
        "popup.json");
    EXPECT_TRUE(controller) << controller.Message();
    root.AddComponent<platform::Animator>(controller.Value());
    auto& animator = root.AddComponent<game::BaseAnimator>();
    popupClose = &UiElement("Close", &root, {0, -150}, {200, 80});
    popupClose->AddComponent<platform::ui::Image>();
    popup = &root.AddComponent<game::ItemPopup>();
    popup->_animator = animator;
    popup->_itemImage = &UiElement("Icon", &root, {0, 50}, {128, 128}).AddComponent<platform::ui::Image>();
    popup->_button = &popupClose->AddComponent<platform::ui::Button>();
    popup->_tapBlock = popupBlock;
    root.SetActive(false);
    presenter._itemPopup = popup;
  }

  /// Press a screen button through the pointer path.
  void Press(GameObject& button) { TapOn(button); }
  /// Close the item pop-up and wait for its closing state.
  void ClosePopup() {
    TapOn(*popupClose);
    Seconds(0.6);
  }

  /// The one stage instance under the stage layer (nullptr when there is none or several).
  GameObject* StageInstance() {
    const auto& children = stageLayer().GetTransform().Children();
    std::vector<GameObject*> live;
    for (platform::Transform* child : children) {
      if (!child->GetGameObject().IsDestroyRequested()) live.push_back(&child->GetGameObject());
    }
    return live.size() == 1 ? live[0] : nullptr;
  }
  /// An object of the stage instance by path ("Lamp").
  GameObject* InStage(std::string_view path) {
    GameObject* stage = StageInstance();
    platform::Transform* t = stage ? stage->GetTransform().Find(path) : nullptr;
    return t ? &t->GetGameObject() : nullptr;
  }

  game::ChangeStagePresenter* loader = nullptr;
  GameObject* titleLayer = nullptr;
  GameObject* clearLayer = nullptr;
  GameObject* gameoverLayer = nullptr;
  GameObject* startButton = nullptr;
  GameObject* nextButton = nullptr;
  GameObject* retryButton = nullptr;
  GameObject* popupBlock = nullptr;
  GameObject* popupClose = nullptr;
  game::ItemPopup* popup = nullptr;
  std::filesystem::path m_root;
};

}  // namespace screens_test
