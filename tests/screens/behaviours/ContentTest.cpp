// Bodies, colliders and the small behaviours as content writes them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameSetup.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/graphics/Light.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "screens/TutorialTrigger.h"
#include "screens/behaviours/CameraFollow.h"
#include "screens/behaviours/Hand.h"
#include "screens/behaviours/RandomColor.h"
#include "screens/behaviours/RotateObject.h"
#include "tests/testkit/WorldFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::PhysicsCombine;
using platform::Vec3;

// Writes small JSON templates into a temporary content folder, lets the platform's resource loader
// instantiate or check them, and compares the outcome with what the JSON said. Each test gets its
// own world and folder from the fixture, and must write a template before asking the loader for it
// by the same name. Two tests read the loaded components back through their getters and fields;
// the table-driven one expects problems that mention the offending field or rule.
class BehaviourContent : public testkit::WorldFixture {
 protected:
  BehaviourContent() {
    // The test name and process id keep test processes running side by side out of each other's
    // folders. The name goes in unchanged, so it must hold no slash, as a parameterised test's
    // name would.
    m_root = fs::temp_directory_path() /
             ("hakoniwa-behaviours-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
              "-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left; a folder that doesn't
    // exist is not an error here.
    fs::remove_all(m_root);
    app::RegisterAll(world());
    resources().SetContentRoot(m_root);
  }
  ~BehaviourContent() override {
    // The base class owns the world and would destroy it only after this body, so it is released
    // here, while the content folder still exists.
    m_world.reset();
    fs::remove_all(m_root);
  }
  platform::Resources& resources() { return world().Service<platform::Resources>(); }
  // The name is the loader's name for the template: "Props/Crate" becomes
  // resources/Props/Crate.json under the root. The folders are made first because ofstream does
  // not create them, and the temporary stream closes at the end of its statement, so the file is
  // complete on return.
  void Write(const std::string& name, const std::string& text) {
    const fs::path file = m_root / "resources" / (name + ".json");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  fs::path m_root;
};

TEST_F(BehaviourContent, CollidersBodiesAndMaterialsLoad) {
  EXPECT_TRUE(world().Service<platform::ComponentRegistry>().CheckRegistrations().empty());
  Write("Props/Crate", R"({"objects": [{"name": "Crate", "components": [
      {"type": "Rigidbody", "fields": {"mass": 3.5, "useGravity": false, "isKinematic": true,
                                       "constraints": {"freezePositionY": true, "freezeRotationX": true}}},
      {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [2, 1, 3], "isTrigger": true,
                                         "material": {"dynamicFriction": 0.1, "bounciness": 0.8,
                                                      "bounceCombine": "Maximum"}}}],
    "children": [
      {"name": "Handle", "components": [
        {"type": "CapsuleCollider", "fields": {"radius": 0.2, "height": 1.5, "direction": "Z"}},
        {"type": "SphereCollider", "fields": {"radius": 0.75, "center": [1, 0, 0]}}]},
      {"name": "Spinner", "components": [{"type": "Rigidbody", "fields": {"freezeRotation": true}}]}]}]})");
  auto made = resources().Instantiate("Props/Crate");
  // Stops the test on a failed load, before the result is dereferenced; the second star below
  // follows the pointer it holds.
  ASSERT_TRUE(made) << made.Message();
  platform::GameObject& crate = **made;

  const auto& body = *crate.GetComponent<platform::Rigidbody>();
  EXPECT_FLOAT_EQ(body.Mass(), 3.5f);
  EXPECT_FALSE(body.UseGravity());
  EXPECT_TRUE(body.IsKinematic());
  // Only position Y and rotation X are frozen in the file, so the neighbouring axes are checked as
  // well: a loader that froze a whole group would fail here.
  EXPECT_TRUE(body.FreezePositionY());
  EXPECT_FALSE(body.FreezePositionX());
  EXPECT_TRUE(body.FreezeRotationX());
  EXPECT_FALSE(body.FreezeRotationY());

  const auto& box = *crate.GetComponent<platform::BoxCollider>();
  EXPECT_EQ(box.Center(), Vec3(0, 0.5f, 0));
  EXPECT_EQ(box.Size(), Vec3(2, 1, 3));
  EXPECT_TRUE(box.IsTrigger());
  ASSERT_NE(box.Material(), nullptr);
  // Values the file leaves out keep the default surface.
  EXPECT_FLOAT_EQ(box.Material()->dynamicFriction, 0.1f);
  EXPECT_FLOAT_EQ(box.Material()->staticFriction, 0.6f);
  EXPECT_FLOAT_EQ(box.Material()->bounciness, 0.8f);
  EXPECT_EQ(box.Material()->frictionCombine, PhysicsCombine::Average);
  EXPECT_EQ(box.Material()->bounceCombine, PhysicsCombine::Maximum);

  const platform::Transform& handle = *crate.GetTransform().Find("Handle");
  const auto& capsule = *handle.GetGameObject().GetComponent<platform::CapsuleCollider>();
  EXPECT_FLOAT_EQ(capsule.Radius(), 0.2f);
  EXPECT_FLOAT_EQ(capsule.Height(), 1.5f);
  EXPECT_EQ(capsule.GetDirection(), platform::CapsuleCollider::Direction::Z);
  // Without a "material" field the collider has no surface object at all, unlike the box, whose
  // partial material is filled up with defaults.
  EXPECT_EQ(capsule.Material(), nullptr);
  const auto& sphere = *handle.GetGameObject().GetComponent<platform::SphereCollider>();
  EXPECT_FLOAT_EQ(sphere.Radius(), 0.75f);
  EXPECT_EQ(sphere.Center(), Vec3(1, 0, 0));

  const auto& spinner = *crate.GetTransform().Find("Spinner")->GetGameObject().GetComponent<platform::Rigidbody>();
  // The single "freezeRotation" field sets all three rotation axes and leaves position free.
  EXPECT_TRUE(spinner.FreezeRotationX() && spinner.FreezeRotationY() && spinner.FreezeRotationZ());
  EXPECT_FALSE(spinner.FreezePositionX());
}

// One refused input: the component type, its "fields" object as raw JSON, and a text the report
// must contain. The JSON is pasted unescaped into a template, so it has to be well formed itself.
struct BadField {
  const char* type;
  const char* fields;
  const char* expected;  // part of the problem text
};

// A collider's surface and an ability's optional one are read by the same rules.
const BadField kBadFields[] = {
    {"BoxCollider", R"({"material": {"bounciness": 2}})", "bounciness"},
    {"BoxCollider", R"({"material": {"roughness": 1}})", "unknown field \"roughness\""},
    {"BoxCollider", R"({"material": {"frictionCombine": "Largest"}})", "frictionCombine"},
    {"BoxCollider", R"({"size": [1, 2]})", "size"},
    {"BoxCollider", R"({"isTrigger": 1})", "isTrigger"},
    {"FreeLocomotion", R"({"m_AbilityPhysicMaterial": {"bounciness": 2}})", "bounciness"},
    {"FreeLocomotion", R"({"m_IdlePhysicMaterial": {"dynamicFriction": -1}})", "dynamicFriction"},
    {"FreeLocomotion", R"({"m_IdlePhysicMaterial": {"roughness": 1}})", "unknown field \"roughness\""},
    {"FreeLocomotion", R"({"m_AbilityPhysicMaterial": 0.5})", "or null"},
};

TEST_F(BehaviourContent, BadColliderAndSurfaceFieldsAreRefusedWithWhere) {
  int index = 0;
  for (const BadField& c : kBadFields) {
    // Names run Bad0, Bad1 and so on, so each row is checked against a file of its own.
    const std::string name = "Props/Bad" + std::to_string(index++);
    // For the "size" row this gives a component {"type": "BoxCollider", "fields": {"size": [1,
    // 2]}}; the last literal closes that component, its list, the object, the object list and the
    // root.
    Write(name, std::string(R"({"objects": [{"name": "Bad", "components": [{"type": ")") + c.type +
                    R"(", "fields": )" + c.fields + "}]}]}");
    const auto problems = resources().CheckTemplate(name);
    // A row accepted without any problem ends the whole test, while a wrong text below only fails
    // that row and the loop goes on.
    ASSERT_FALSE(problems.empty()) << c.fields;
    // All problems are joined, so the expected text may stand in any of them, whatever their
    // number or order.
    std::string all;
    for (const auto& p : problems) all += p.ToString() + "\n";
    EXPECT_NE(all.find(c.expected), std::string::npos) << c.fields << " gave: " << all;
  }
}

TEST_F(BehaviourContent, BehavioursLoadWithTheirFields) {
  // References such as "player", "lamp" and "hint" name an "id", which may belong to an object or
  // to a component, whereas the lookups below go by object names.
  Write("Props/Scene", R"({"objects": [{"name": "Root", "children": [
      {"id": "player", "name": "Player", "tag": "Player"},
      {"name": "Camera", "components": [{"type": "CameraFollow", "fields": {"player": "player"}}]},
      {"name": "Fan", "components": [{"type": "RotateObject", "fields": {"angularSpeed": -40}}]},
      {"name": "Hand", "components": [{"type": "Hand", "fields": {"m_side": "Right"}}, {"type": "AimPoint"}]},
      {"name": "Lamp", "components": [
        {"type": "Light", "id": "lamp"},
        {"type": "RandomColor", "fields": {"light": "lamp", "colorList": ["#ff0000"]}}]},
      {"name": "Hint", "id": "hint", "active": false},
      {"name": "Volume", "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true}},
        {"type": "TutorialTrigger", "fields": {"tutorialReference": "hint"}}]}]}]})");
  auto made = resources().Instantiate("Props/Scene");
  ASSERT_TRUE(made) << made.Message();
  Frames(1);

  EXPECT_EQ(world().Find("Root/Camera")->GetComponent<game::CameraFollow>()->player.Get(), world().Find("Root/Player"));
  EXPECT_FLOAT_EQ(world().Find("Root/Fan")->GetComponent<game::RotateObject>()->angularSpeed, -40.0f);
  EXPECT_EQ(world().Find("Root/Hand")->GetComponent<game::Hand>()->GetHandSide(), game::Hand::HandSide::Right);
  // The list holds a single colour, so the random choice can only give red; "#ff0000" has no alpha
  // digits and loads as opaque.
  EXPECT_EQ(world().Find("Root/Lamp")->GetComponent<platform::Light>()->GetColor(), (platform::Color{1, 0, 0, 1}));
  const auto* trigger = world().Find("Root/Volume")->GetComponent<game::TutorialTrigger>();
  // The referenced object is inactive in the file, and the reference must resolve all the same.
  ASSERT_NE(trigger->tutorialReference.Get(), nullptr);
  EXPECT_EQ(trigger->tutorialReference->Name(), "Hint");
}

}  // namespace
