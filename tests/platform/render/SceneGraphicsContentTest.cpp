/*
 * Checks how OBJ text, material JSON and scene JSON become meshes, materials and graphics
 * components, without drawing a frame. The parser tests pass text straight in along with a file
 * name, which the parsers put at the front of their error messages. The scene tests take the
 * longer path: the fixture writes a content folder on disk, points the world's Resources at it and
 * installs the scene loader, then a test writes its scene file and loads it by bare name. Refusals
 * are compared with the message text, so rewording a parser's error means changing the expected
 * strings here too.
 */
#include "platform/graphics/SceneGraphicsContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/TextMesh.h"
#include "platform/core/World.h"

namespace {

namespace fs = std::filesystem;
using platform::Mesh;
using platform::Vec3;

// Mirroring x alone would turn the faces over: corners 1, 2, 3 become (0,0), (-1,0), (-1,1), whose
// cross product has z = -1 while the normal stays +z. The reader therefore has to reverse each
// face's corner order as well. Negative indices count back from the latest vertex, so with four
// read, -4, -2 and -1 are vertices 1, 3 and 4.
TEST(ObjTest, ReadsCornersOfEveryFormAndMirrorsIntoTheEngineHand) {
  // A unit square in the x-y plane facing +z in the file's right-handed space, with one
  // corner written each way (v, v/vt, v//vn, v/vt/vn) and negative indices on the second face.
  auto mesh = platform::ParseObj(R"(# square
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
vn 0 0 1
o square
f 1//1 2/2/1 3/3/1
f -4/1/1 -2/3/1 -1//1
)", "square.obj");
  ASSERT_TRUE(mesh.Ok()) << mesh.Message();
  EXPECT_EQ(mesh->TriangleCount(), 2u);
  for (const Vec3& p : mesh->positions) EXPECT_LE(p.x, 0.0f) << "x is mirrored";
  for (const Vec3& n : mesh->normals) EXPECT_EQ(n, Vec3(0, 0, 1));
  // The cross product of two edges gives the side a triangle faces by its corner order alone,
  // independently of the stored normals checked above.
  for (size_t t = 0; t < mesh->indices.size(); t += 3) {
    const Vec3& a = mesh->positions[mesh->indices[t]];
    const Vec3& b = mesh->positions[mesh->indices[t + 1]];
    const Vec3& c = mesh->positions[mesh->indices[t + 2]];
    EXPECT_GT(glm::cross(b - a, c - a).z, 0.0f) << "the winding follows the mirrored normal";
  }
  // The first face is stored as corners 1, 3, 2, so its second index is the file's third corner,
  // with vt 3 = (1, 1). Without the reversal it would be corner 2, with (1, 0).
  EXPECT_EQ(mesh->uvs[mesh->indices[1]], platform::Vec2(1, 1)) << "reversed winding keeps each corner's uv";
}

TEST(ObjTest, FansPolygonsAndMakesSmoothNormalsWhereTheFileHasNone) {
  // A pyramid without normals: four sides and a square base written as one polygon.
  auto mesh = platform::ParseObj("v 0 1 0\nv -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\n"
                                 "f 1 3 2\nf 1 4 3\nf 1 5 4\nf 1 2 5\nf 2 3 4 5\n",
                                 "pyramid.obj");
  ASSERT_TRUE(mesh.Ok()) << mesh.Message();
  // Four side triangles plus a four-cornered base, which fans into two, make six.
  EXPECT_EQ(mesh->TriangleCount(), 6u);
  // The faces name 16 corners in all (4 x 3 + 4), but corners that name the same vertex, with no
  // uv or normal to tell them apart, must share one entry. Smooth normals rely on that sharing.
  EXPECT_EQ(mesh->positions.size(), 5u) << "corners shared by faces stay one vertex";
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    EXPECT_NEAR(glm::length(mesh->normals[i]), 1.0f, 1e-5f);
    // Picks out the apex, at y = 1; the base corners lie at y = 0. The sideways parts of the four
    // side normals cancel there, leaving straight up, and a normal taken from the wrong winding
    // would point down.
    if (mesh->positions[i].y > 0.5f) {
      EXPECT_GT(mesh->normals[i].y, 0.99f) << "the apex points up";
    }
  }
}

// One malformed OBJ text and the whole message it must produce.
struct BadObj {
  const char* text;
  const char* message;
};

// Lines count from 1, and a corner may refer only to what earlier lines have defined. In the
// fourth case all three positions exist, so the missing vt is what fails. The last case concerns
// the file as a whole, so its message carries no line number.
const BadObj kBadObjs[] = {
    {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "bad.obj:3: face corner '3' names no vertex read so far"},
    {"v 0 0\n", "bad.obj:1: a vertex needs three numbers"},
    {"v 0 0 0\nv 1 0 0\nf 1 2\n", "bad.obj:3: a face needs at least three corners"},
    {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2 3\n", "bad.obj:4: face corner '1/1' names no texture coordinate read so far"},
    {"# nothing\n", "bad.obj: no faces"},
};

class BadObjTest : public ::testing::TestWithParam<BadObj> {};

TEST_P(BadObjTest, NamesTheLineAndTheProblem) {
  auto mesh = platform::ParseObj(GetParam().text, "bad.obj");
  ASSERT_FALSE(mesh.Ok());
  EXPECT_EQ(mesh.Message(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Files, BadObjTest, ::testing::ValuesIn(kBadObjs));

// The copy takes colour and transparency but leaves the texture. Turning transparent off
// afterwards leaves the colour's alpha at 0.3, so the final 1 comes from the flag alone.
TEST(MaterialTest, CopyingPropertiesKeepsTheMainTexture) {
  platform::Material painted{{1, 0, 0, 1}, "Textures/skin", false};
  const platform::Material glass{{1, 1, 1, 0.3f}, "Textures/glass", true};
  painted.CopyPropertiesFrom(glass);
  EXPECT_EQ(painted.mainTexture, "Textures/skin");
  EXPECT_TRUE(painted.transparent);
  EXPECT_EQ(painted.color, glass.color);
  EXPECT_FLOAT_EQ(painted.Alpha(), 0.3f);
  painted.transparent = false;
  EXPECT_FLOAT_EQ(painted.Alpha(), 1.0f) << "an opaque material ignores its colour's alpha";
}

TEST(MaterialTest, ParsesDocumentsAndRefusesUnknownKeys) {
  auto material = platform::ParseMaterial(R"({"color": "#ff000080", "transparent": true, "mainTexture": null})", "m.mat");
  ASSERT_TRUE(material.Ok()) << material.Message();
  EXPECT_TRUE(material->transparent);
  // The last two hex digits are alpha: 0x80 is 128 of 255, about 0.502.
  EXPECT_NEAR(material->color.a, 128.0f / 255.0f, 1e-4f);
  EXPECT_TRUE(material->mainTexture.empty());

  auto typo = platform::ParseMaterial(R"({"colour": [1, 0, 0]})", "m.mat");
  ASSERT_FALSE(typo.Ok());
  EXPECT_EQ(typo.Message(), "m.mat:/colour: unknown key 'colour' (a material has color, mainTexture, transparent)");
  // A number is not converted to a boolean, even 1.
  auto wrong = platform::ParseMaterial(R"({"transparent": 1})", "m.mat");
  ASSERT_FALSE(wrong.Ok());
  EXPECT_EQ(wrong.Message(), "m.mat:/transparent: expected true or false, got the number 1");
}

// Scenes that name the graphics components, read from a content folder made per test.
class SceneGraphicsLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running at the same time out of each other's
    // folders.
    m_root = fs::temp_directory_path() / ("hakoniwa-render-content-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers of an earlier run that had the same process id and did not reach TearDown.
    fs::remove_all(m_root);
    // The folders must exist before Write is called, because an ofstream creates the file but not
    // its directories.
    fs::create_directories(m_root / "scenes");
    fs::create_directories(m_root / "resources/Models");
    fs::create_directories(m_root / "resources/Materials");
    Write("resources/Models/tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    Write("resources/Materials/glass.mat", R"({"color": [0.5, 0.8, 1, 0.4], "transparent": true})");
    platform::RegisterSceneGraphics(m_world.Service<platform::ComponentRegistry>(),
                                    m_world.Service<platform::Resources>());
    auto& resources = m_world.Service<platform::Resources>();
    resources.SetContentRoot(m_root);
    resources.InstallSceneLoader();
  }
  // Runs while m_world is still alive, since gtest destroys the fixture object after TearDown.
  void TearDown() override { fs::remove_all(m_root); }
  // The stream is a temporary, closed at the end of the statement, so the whole text is on disk
  // before a loader opens the file.
  void Write(const std::string& file, const std::string& text) { std::ofstream(m_root / file) << text; }

  fs::path m_root;
  platform::World m_world;
};

// No Textures/rock file is written, yet the scene must load: a material keeps its texture as a
// name, whereas a mesh name is resolved to a file during loading.
TEST_F(SceneGraphicsLoadTest, EveryComponentTakesItsFields) {
  Write("scenes/Look.json", R"({"objects": [
    {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {
      "fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 50, "backgroundColor": "#102030"}}]},
    {"name": "Rock", "components": [{"type": "MeshRenderer", "fields": {
      "mesh": "Models/tri", "material": {"color": [1, 0, 0], "mainTexture": "Textures/rock"}}}]},
    {"name": "Ball", "components": [{"type": "MeshRenderer", "fields": {"primitive": "Sphere"}}]},
    {"name": "Lamp", "components": [{"type": "Light", "fields": {"type": "Point", "color": "#ffcc88", "intensity": 2, "range": 6}}]},
    {"name": "Tag", "components": [{"type": "TextMesh", "fields": {
      "text": "なまえ", "color": [0, 0, 0], "characterSize": 0.25, "fontSize": 64, "anchor": "LowerCenter"}}]}
  ]})");
  auto loaded = m_world.LoadSceneNow("Look");
  ASSERT_TRUE(loaded.Ok()) << loaded.Message();

  const platform::Camera* camera = platform::Camera::Main(m_world);
  ASSERT_NE(camera, nullptr);
  EXPECT_FLOAT_EQ(camera->m_FieldOfView, 40.0f);
  EXPECT_FLOAT_EQ(camera->m_FarClip, 50.0f);
  // Blue is the last pair of "#102030": 0x30 is 48, so about 0.188.
  EXPECT_NEAR(camera->m_ClearColor.b, 0x30 / 255.0f, 1e-4f);

  const auto* rock = m_world.Find("Rock")->GetComponent<platform::MeshRenderer>();
  ASSERT_NE(rock->MeshData(), nullptr);
  EXPECT_EQ(rock->MeshName(), "Models/tri");
  EXPECT_EQ(rock->MeshData()->TriangleCount(), 1u);
  EXPECT_EQ(rock->GetMaterial().mainTexture, "Textures/rock");
  EXPECT_EQ(m_world.Find("Ball")->GetComponent<platform::MeshRenderer>()->Primitive(), platform::PrimitiveType::Sphere);

  const auto* lamp = m_world.Find("Lamp")->GetComponent<platform::Light>();
  EXPECT_EQ(lamp->Type(), platform::LightType::Point);
  EXPECT_FLOAT_EQ(lamp->Intensity(), 2.0f);
  EXPECT_FLOAT_EQ(lamp->Range(), 6.0f);

  const auto* tag = m_world.Find("Tag")->GetComponent<platform::TextMesh>();
  EXPECT_EQ(tag->Text(), "なまえ");
  EXPECT_EQ(tag->FontSize(), 64);
  EXPECT_EQ(tag->GetAnchor(), platform::TextMesh::Anchor::LowerCenter);
}

// The two faults sit in different objects and both must appear in one message, so the loader has
// to carry on past the first. Each is located by its JSON path, and the mesh fault also names the
// file looked for, with the folder and extension added.
TEST_F(SceneGraphicsLoadTest, AMissingMeshFileOrABadFieldRefusesTheScene) {
  Write("scenes/Bad.json", R"({"objects": [
    {"name": "A", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Models/none"}}]},
    {"name": "B", "components": [{"type": "Light", "fields": {"type": "Spot"}}]}
  ]})");
  auto loaded = m_world.LoadSceneNow("Bad");
  ASSERT_FALSE(loaded.Ok());
  EXPECT_NE(loaded.Message().find("/objects/0/components/0/fields/mesh"), std::string::npos) << loaded.Message();
  EXPECT_NE(loaded.Message().find("resources/Models/none.obj"), std::string::npos) << loaded.Message();
  EXPECT_NE(loaded.Message().find("/objects/1/components/0/fields/type"), std::string::npos) << loaded.Message();
}

// The load result holds a pointer to the material, hence the double dereference when it is handed
// to SetMaterial.
TEST_F(SceneGraphicsLoadTest, MaterialsLoadAsResourcesAndAreCopiedNotShared) {
  auto glass = m_world.Service<platform::Resources>().Load<platform::Material>("Materials/glass");
  ASSERT_TRUE(glass.Ok()) << glass.Message();
  EXPECT_TRUE((*glass)->transparent);

  auto& a = m_world.CreateObject("A").AddComponent<platform::MeshRenderer>();
  auto& b = m_world.CreateObject("B").AddComponent<platform::MeshRenderer>();
  a.SetMaterial(**glass);
  b.SetMaterial(**glass);
  // GetMaterial returns a reference into the renderer, so this edits a's own copy. Were the
  // material shared, b and the loaded resource would read 1 for red instead of the file's 0.5.
  a.GetMaterial().color = {1, 0, 0, 1};
  EXPECT_FLOAT_EQ(b.GetMaterial().color.r, 0.5f) << "changing one renderer's material leaves the other's alone";
  EXPECT_FLOAT_EQ((*glass)->color.r, 0.5f);
}

}  // namespace
