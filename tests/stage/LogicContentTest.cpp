// The logic steps, the input manager and the on-screen controls as a stage template names
// them: every field the content sets arrives, and the game's registrations are complete.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/GameSetup.h"
#include "character/AnimatorManager.h"
#include "character/MobileButton.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "stage/DragObjectLogic.h"
#include "stage/LionLogic.h"
#include "stage/MoveLogic.h"
#include "stage/PlayerController.h"
#include "stage/PlayerLogic.h"
#include "stage/PlayerMotionLogic.h"
#include "stage/UpdateFlagLogic.h"
#include "tests/testkit/LogicFixture.h"

using platform::Vec3;

namespace {

// A stage template that refers to objects and components by id. Some references point forward,
// such as the crawl step naming the flags step that follows it, so ids must resolve regardless of
// order. A reference to an object id also serves a field that wants a component: "lion" names the
// object, and the lion step receives its Lion component.
constexpr const char* kStage = R"({"objects": [{
  "name": "Stage",
  "children": [
    {"id": "cam", "name": "Main Camera", "tag": "MainCamera",
     "components": [{"type": "Camera", "fields": {"fieldOfView": 40, "backgroundColor": [0, 0, 0, 1]}}]},
    {"id": "hero", "name": "Hero", "components": [
      {"type": "CharacterInputManager", "id": "input", "fields": {"m_CrawlInputName": "Creep", "manualUpdate": false}},
      {"type": "PlayerController", "id": "walker", "fields": {"_inputManager": "input"}},
      {"type": "AnimatorManager", "fields": {"m_TransitionDuration": 0.25}}
    ]},
    {"id": "lion", "name": "Lion", "components": [{"type": "Lion"}]},
    {"name": "Logics", "components": [
      {"type": "PlayerMotionLogic", "id": "crawl", "fields": {
        "_inputManager": "input", "_motionReference": "Crawl", "_afterAnimLogic": "flags"}},
      {"type": "UpdateFlagLogic", "id": "flags", "fields": {"OnFlag": 3, "OffFlag": -1, "_afterLogics": ["walk"]}},
      {"type": "PlayerLogic", "id": "walk", "fields": {
        "_playerController": "walker", "_autoMoveList": [[1, 0, 2], [3, 0, 4]], "OnFlag": 5}},
      {"type": "LionLogic", "fields": {"_lion": "lion", "_animType": "Attack", "_afterAnimLogic": "crawl"}},
      {"type": "MoveLogic", "fields": {"_object": "lion", "_endPosition": [0, 1, 0], "_duration": 2,
                                       "_isLoop": true, "_afterLogic": "flags"}},
      {"type": "DragObjectLogic", "fields": {"Object": "lion", "Speed": 30, "GoalPositionDiff": [5, -5]}}
    ]}
  ]
}]})";

// Gives each test a world with the game's registrations and a content folder of its own on disk,
// so templates go through the same loading path as files. The folder is written in the constructor
// and removed in the destructor.
class LogicContentTest : public logictest::LogicFixture {
 protected:
  LogicContentTest() {
    // The process id keeps test processes that run at the same time from sharing a folder.
    m_root = std::filesystem::temp_directory_path() / ("hakoniwa-logic-content-" + std::to_string(::getpid()));
    // Clears anything left by an earlier run that had the same process id and did not reach its
    // clean-up.
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "resources" / "Prefabs");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it.
    std::ofstream(m_root / "resources" / "Prefabs" / "LogicStage.json") << kStage;
    // Template type names are looked up among the registered components, so this has to come
    // before the first Instantiate.
    app::RegisterAll(world());
    resources().SetContentRoot(m_root);
  }
  ~LogicContentTest() override {
    // The world goes first, so the resources service is gone before the folder it points to is
    // deleted.
    m_world.reset();
    std::filesystem::remove_all(m_root);
  }
  platform::Resources& resources() { return world().Service<platform::Resources>(); }

 private:
  std::filesystem::path m_root;
};

TEST_F(LogicContentTest, EveryRegistrationOfTheGameIsComplete) {
  // The check returns a list of problems, so an empty list means that it found none.
  EXPECT_EQ(world().Service<platform::ComponentRegistry>().CheckRegistrations(), std::vector<std::string>{});
}

TEST_F(LogicContentTest, ATemplateSetsEveryField) {
  auto made = resources().Instantiate("Prefabs/LogicStage");
  ASSERT_TRUE(made) << made.Message();
  platform::Transform& root = (*made)->GetTransform();
  // Finds a component by path under the stage root. The second argument is a null pointer that
  // only carries the wanted type and is never dereferenced. An unknown path gives null, as does an
  // object without that component.
  const auto component = [&](const char* path, auto* type) {
    using T = std::remove_pointer_t<decltype(type)>;
    platform::Transform* t = root.Find(path);
    return t ? t->GetGameObject().GetComponent<T>() : nullptr;
  };
  auto* camera = component("Main Camera", static_cast<platform::Camera*>(nullptr));
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->m_FieldOfView, 40.0f);
  EXPECT_EQ(platform::Camera::Main(world()), camera);

  auto* input = component("Hero", static_cast<game::CharacterInputManager*>(nullptr));
  ASSERT_TRUE(input);
  // The content sets a name field on the input manager, and the test looks for it on the button,
  // where it has to end up.
  EXPECT_EQ(input->crawlButton->InputName, "Creep");
  EXPECT_FALSE(input->manualUpdate);
  EXPECT_EQ(input->m_Camera.Get(), &camera->GetGameObject()) << "the main camera, found at creation";
  EXPECT_EQ(component("Hero", static_cast<game::AnimatorManager*>(nullptr))->m_TransitionDuration, 0.25f);

  auto* motion = component("Logics", static_cast<game::PlayerMotionLogic*>(nullptr));
  auto* flags = component("Logics", static_cast<game::UpdateFlagLogic*>(nullptr));
  auto* walk = component("Logics", static_cast<game::PlayerLogic*>(nullptr));
  auto* lion = component("Logics", static_cast<game::LionLogic*>(nullptr));
  auto* move = component("Logics", static_cast<game::MoveLogic*>(nullptr));
  auto* drag = component("Logics", static_cast<game::DragObjectLogic*>(nullptr));
  // Stops the test if one of the steps is missing, since all six pointers are dereferenced below.
  ASSERT_TRUE(motion && flags && walk && lion && move && drag);
  EXPECT_EQ(motion->_inputManager.Get(), input);
  EXPECT_EQ(motion->_motionReference, game::InputReference::Crawl);
  EXPECT_EQ(motion->_afterAnimLogic.Get(), flags);
  EXPECT_EQ(flags->OnFlag, 3);
  ASSERT_EQ(flags->_afterLogics.size(), 1u);
  // Together with the check above, this follows two links of the chain: crawl leads to flags, and
  // flags to walk.
  EXPECT_EQ(flags->_afterLogics[0].Get(), walk);
  EXPECT_EQ(walk->_playerController.Get(), component("Hero", static_cast<game::PlayerController*>(nullptr)));
  EXPECT_EQ(walk->_autoMoveList, (std::vector<Vec3>{{1, 0, 2}, {3, 0, 4}}));
  EXPECT_EQ(walk->OnFlag, 5);
  // The template leaves this field out, so the value is the default, -1, meaning that no flag is
  // cleared.
  EXPECT_EQ(walk->OffFlag, -1);
  EXPECT_EQ(lion->_animType, game::Lion::AnimType::Attack);
  EXPECT_EQ(lion->_lion.Get(), component("Lion", static_cast<game::Lion*>(nullptr)));
  EXPECT_TRUE(move->_isLoop);
  EXPECT_EQ(move->_duration, 2.0f);
  EXPECT_EQ(move->_endPosition, Vec3(0, 1, 0));
  EXPECT_EQ(move->_afterLogic.Get(), flags);
  EXPECT_EQ(drag->Speed, 30.0f);
  EXPECT_EQ(drag->GoalPositionDiff, platform::Vec2(5, -5));
}

// Flags are bits of a 32-bit integer, so 31 is the highest usable number and 32 is the first one
// to be refused.
TEST_F(LogicContentTest, AFlagNumberOutOfRangeIsRefused) {
  std::ofstream(std::filesystem::path(resources().ContentRoot()) / "resources" / "Prefabs" / "Bad.json")
      << R"({"objects": [{"name": "Bad", "components": [{"type": "UpdateFlagLogic", "fields": {"OnFlag": 32}}]}]})";
  auto made = resources().Instantiate("Prefabs/Bad");
  // One bad field makes the whole template fail, so no object is handed back with the field
  // skipped.
  ASSERT_FALSE(made);
  // The message locates the value by its path in the JSON: first object, first component, field
  // OnFlag.
  EXPECT_NE(made.Message().find("/objects/0/components/0/fields/OnFlag"), std::string::npos) << made.Message();
}

}  // namespace
