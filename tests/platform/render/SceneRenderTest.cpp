// The 3D part of a frame, checked on pixels: camera, lights, opaque and see-through meshes,
// 3D text, debug shapes and the letterbox bars.

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/content/Resources.h"
#include "platform/core/Math.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/DebugDraw.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/TextMesh.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderPhase.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

using platform::Color;
using platform::MeshRenderer;
using platform::PrimitiveType;
using platform::Vec3;
using platform::Vec4;
using rendertest::Picture;

constexpr Color kSky{0.0f, 0.0f, 0.0f, 1.0f};

// A camera at the origin looking along +z over a black sky; the view's centre is pixel
// (320, 568) of the 640 x 1136 picture.
class SceneRenderTest : public rendertest::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    platform::GameObject& eye = world().CreateObject("Camera");
    eye.SetTag("MainCamera");
    auto& camera = eye.AddComponent<platform::Camera>();
    camera.m_ClearColor = kSky;
    camera.m_FieldOfView = 60.0f;
  }
  MeshRenderer& Mesh(PrimitiveType type, Vec3 position, Color color, bool transparent = false) {
    auto& go = world().CreateObject("Mesh");
    go.GetTransform().SetPosition(position);
    auto& mesh = go.AddComponent<MeshRenderer>(type);
    mesh.SetMaterial({color, "", transparent});
    return mesh;
  }
  platform::Light& Sun(Vec3 eulerDegrees, float intensity = 1.0f) {
    auto& go = world().CreateObject("Sun");
    go.GetTransform().SetEulerAngles(eulerDegrees);
    auto& light = go.AddComponent<platform::Light>();
    light.SetIntensity(intensity);
    return light;
  }
  static Vec4 Centre(const Picture& p) { return p.At(320, 568); }
};

TEST_F(SceneRenderTest, AMeshAheadOfTheCameraIsDrawnInItsColourAndNothingBehindIt) {
  Sun({0, 0, 0});  // shining along +z, onto the faces that look at the camera
  Mesh(PrimitiveType::Cube, {0, 0, 5}, {1, 0, 0, 1});
  Mesh(PrimitiveType::Cube, {0, 0, -5}, {0, 1, 0, 1});  // behind the camera
  const Picture p = Render();
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 1136);
  EXPECT_GT(Centre(p).r, 200.0f);
  EXPECT_LT(Centre(p).g, 10.0f);
  EXPECT_EQ(p.At(5, 5), Vec4(0, 0, 0, 255)) << "the sky around it";
  EXPECT_EQ(renderer().LastFrame().scene.opaque, 1);
  EXPECT_EQ(renderer().LastFrame().scene.culled, 1) << "the one behind is not even sent to the driver";
}

TEST_F(SceneRenderTest, LightFacingASurfaceBrightensItAndLightFromBehindLeavesOnlyAmbient) {
  Mesh(PrimitiveType::Quad, {0, 0, 5}, {1, 1, 1, 1});
  platform::Light& sun = Sun({0, 0, 0});
  const float lit = Centre(Render()).r;
  sun.GetTransform().SetEulerAngles({0, 180, 0});  // now shining towards the camera
  const float unlit = Centre(Render()).r;
  EXPECT_GT(lit, 240.0f);
  EXPECT_LT(unlit, 110.0f);
  EXPECT_GT(unlit, 60.0f) << "the ambient term still shows the surface";
}

TEST_F(SceneRenderTest, APointLightFadesToNothingAtItsRange) {
  Mesh(PrimitiveType::Quad, {0, 0, 5}, {1, 1, 1, 1});
  auto& lamp = world().CreateObject("Lamp");
  lamp.GetTransform().SetPosition({0, 0, 4});
  auto& light = lamp.AddComponent<platform::Light>();
  light.SetType(platform::LightType::Point);
  light.SetRange(4.0f);
  const float near = Centre(Render()).r;  // 1 unit away: (1 - 1/4)^2 of the light
  lamp.GetTransform().SetPosition({0, 0, 0.5f});  // 4.5 units away, beyond the range
  const float far = Centre(Render()).r;
  EXPECT_NEAR(near, (0.35f + 0.5625f) * 255, 4.0f);
  EXPECT_NEAR(far, 0.35f * 255, 4.0f) << "ambient only";
  light.SetEnabled(false);
  EXPECT_GT(Centre(Render()).r, far + 20.0f) << "a scene whose only light is off gets the soft light from above";
}

// Suns of 0.05 and lamps of 0.1 (each 0.05625 at one unit of its range of 4) on a white quad,
// in every mix: each light adds its share, directional and point lights alike, until the
// eight a surface can take (the suns, then the nearest lamps).
struct LightMix {
  int suns;
  int lamps;
  float expected;  // of full white
};

class LightMixTest : public SceneRenderTest, public ::testing::WithParamInterface<LightMix> {};

TEST_P(LightMixTest, EachLightAddsItsShareUpToEight) {
  Mesh(PrimitiveType::Quad, {0, 0, 5}, {1, 1, 1, 1});
  for (int i = 0; i < GetParam().suns; ++i) Sun({0, 0, 0}, 0.05f);
  for (int i = 0; i < GetParam().lamps; ++i) {
    auto& lamp = world().CreateObject("Lamp");
    lamp.GetTransform().SetPosition({0, 0, 4.0f - 0.001f * static_cast<float>(i)});
    auto& light = lamp.AddComponent<platform::Light>();
    light.SetType(platform::LightType::Point);
    light.SetRange(4.0f);
    light.SetIntensity(0.1f);
  }
  EXPECT_NEAR(Centre(Render()).r, GetParam().expected * 255, 4.0f);
  EXPECT_EQ(renderer().LastFrame().scene.lights, std::min(8, GetParam().suns + GetParam().lamps));
}

const LightMix kLightMixes[] = {
    {1, 0, 0.35f + 0.05f},          {0, 1, 0.35f + 0.05625f},        {2, 1, 0.35f + 0.1f + 0.05625f},
    {1, 3, 0.35f + 0.05f + 0.16875f}, {3, 3, 0.35f + 0.15f + 0.16875f}, {6, 4, 0.35f + 0.3f + 0.1125f},
};

INSTANTIATE_TEST_SUITE_P(Mixes, LightMixTest, ::testing::ValuesIn(kLightMixes), [](const auto& info) {
  return std::to_string(info.param.suns) + "Suns" + std::to_string(info.param.lamps) + "Lamps";
});

// A lamp whose range cannot reach a mesh is left out of that mesh's draw, and the lamps
// after it still light the mesh: the nearest lamp to the camera (behind it, out of the
// quad's reach) is dropped, the two beyond it each add their share.
TEST_F(SceneRenderTest, ALampOutOfAMeshsReachIsLeftOutAndTheOthersStillLightIt) {
  Mesh(PrimitiveType::Quad, {0, 0, 5}, {1, 1, 1, 1});
  struct Lamp {
    float z, range, intensity;
  };
  for (const Lamp& l : {Lamp{-1.0f, 4.0f, 1.0f}, Lamp{3.0f, 8.0f, 0.1f}, Lamp{4.0f, 4.0f, 0.1f}}) {
    auto& lamp = world().CreateObject("Lamp");
    lamp.GetTransform().SetPosition({0, 0, l.z});
    auto& light = lamp.AddComponent<platform::Light>();
    light.SetType(platform::LightType::Point);
    light.SetRange(l.range);
    light.SetIntensity(l.intensity);
  }
  // 2 units at a range of 8 and 1 unit at a range of 4: (3/4)^2 of 0.1 each.
  EXPECT_NEAR(Centre(Render()).r, (0.35f + 2 * 0.05625f) * 255, 2.0f);
  EXPECT_EQ(renderer().LastFrame().scene.lights, 3);
}

// A mesh of flat faces is lit once a vertex for what is the same all over a face (its normal,
// ambient and suns) and per pixel only for its lamps. A box, stretched and turned, under a
// sun and a lamp, drawn as the primitive and as the same box with one normal of its hidden
// back face nudged (so it is lit as a round mesh, every pixel on its own), looks the same.
TEST_F(SceneRenderTest, AFlatFacedMeshIsLitAsARoundOneWouldBe) {
  Sun({30, 20, 0});
  auto& lamp = world().CreateObject("Lamp");
  lamp.GetTransform().SetPosition({1.0f, 1.0f, 3.0f});
  auto& light = lamp.AddComponent<platform::Light>();
  light.SetType(platform::LightType::Point);
  light.SetRange(6.0f);
  MeshRenderer& box = Mesh(PrimitiveType::Cube, {0, 0, 5}, {0.8f, 0.6f, 0.4f, 1});
  box.GetTransform().SetEulerAngles({20, 30, 0});
  box.GetTransform().SetLocalScale({1.5f, 0.8f, 1.2f});
  const Picture flat = Render();

  auto nudged = std::make_shared<platform::Mesh>(platform::render::MakePrimitive(PrimitiveType::Cube, 4));
  nudged->normals[4] = platform::math::Normalized(Vec3(1e-4f, 0, 1));  // a corner of the +z face, turned away
  box.SetMesh("nudged", nudged);
  const Picture round = Render();

  int lit = 0, worst = 0;
  for (size_t i = 0; i < flat.rgba.size(); ++i) {
    worst = std::max(worst, std::abs(static_cast<int>(flat.rgba[i]) - static_cast<int>(round.rgba[i])));
    lit += i % 4 == 0 && flat.rgba[i] > 0 ? 1 : 0;
  }
  EXPECT_GT(lit, 20000) << "the box fills a good part of the view";
  EXPECT_LE(worst, 1);
}

// Meshes outside the view are left out, judged by the sphere around the whole mesh: a wide
// floor whose centre lies far off to the side still shows its near edge.
TEST_F(SceneRenderTest, OnlyMeshesWhollyOutsideTheViewAreLeftOut) {
  Sun({0, 0, 0});
  Mesh(PrimitiveType::Cube, {-30, 0, 10}, {1, 0, 0, 1});       // far left of a 60 degree view
  Mesh(PrimitiveType::Sphere, {0, 0, 2000}, {1, 0, 0, 1});     // beyond the far plane
  Mesh(PrimitiveType::Cylinder, {0, 0, 0.1f}, {1, 0, 0, 1});   // around the eye: drawn
  auto& wall = Mesh(PrimitiveType::Plane, {-7, 0, 10}, {0, 1, 0, 1});
  wall.GetTransform().SetEulerAngles({-90, 0, 0});  // standing, facing the camera
  const Picture p = Render();
  EXPECT_EQ(renderer().LastFrame().scene.culled, 2);
  EXPECT_EQ(renderer().LastFrame().scene.opaque, 2);
  EXPECT_GT(p.At(30, 568).g, 100.0f) << "the wall's right part, which reaches into the view";
}

// A ball drawn with the segments its size needs is still round on screen: the pixels it
// covers match the area of its true outline to within the tolerance around its rim, at
// every distance (each gets a different level).
class RoundOutlineTest : public SceneRenderTest, public ::testing::WithParamInterface<float> {};

TEST_P(RoundOutlineTest, ABallCoversTheAreaOfItsTrueOutline) {
  const float distance = GetParam();
  Mesh(PrimitiveType::Sphere, {0, 0, distance}, {1, 1, 1, 1});
  const Picture p = Render();
  int covered = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) covered += p.At(x, y).r > 20.0f ? 1 : 0;
  }
  // The apparent radius of a sphere of radius R at distance d: f R / sqrt(d^2 - R^2).
  const float focal = 1136.0f * 0.5f / std::tan(30.0f * platform::math::kDeg2Rad);
  const float radius = focal * 0.5f / std::sqrt(distance * distance - 0.25f);
  const float area = platform::math::kPi * radius * radius;
  const float rim = 2.0f * platform::math::kPi * radius;
  EXPECT_NEAR(static_cast<float>(covered), area, rim * 0.5f + 4.0f)
      << "a ball of " << radius << " pixels drawn with " << renderer().LastFrame().scene.triangles << " triangles";
}

INSTANTIATE_TEST_SUITE_P(Distances, RoundOutlineTest, ::testing::Values(2.0f, 4.0f, 8.0f, 15.0f, 40.0f, 120.0f),
                         [](const auto& info) { return "At" + std::to_string(static_cast<int>(info.param * 10)) + "Tenths"; });

TEST_F(SceneRenderTest, ABallFarAwayIsDrawnWithFewerTrianglesThanOneNearby) {
  MeshRenderer& ball = Mesh(PrimitiveType::Sphere, {0, 0, 2}, {1, 1, 1, 1});
  Render();
  const size_t nearby = renderer().LastFrame().scene.triangles;
  ball.GetTransform().SetPosition({0, 0, 60});
  Render();
  const size_t far = renderer().LastFrame().scene.triangles;
  EXPECT_LT(far * 8, nearby) << "nearby " << nearby << ", far " << far;
}

// Two see-through quads over a red wall, given in either order: the nearer (green) must
// blend last, so it weighs twice the farther (blue) in the centre pixel.
class TransparencyOrderTest : public SceneRenderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TransparencyOrderTest, SeeThroughSurfacesBlendFromTheFarthest) {
  Sun({0, 0, 0});
  Mesh(PrimitiveType::Quad, {0, 0, 8}, {1, 0, 0, 1});
  const bool nearFirst = GetParam();
  if (nearFirst) Mesh(PrimitiveType::Quad, {0, 0, 5}, {0, 1, 0, 0.5f}, true);
  Mesh(PrimitiveType::Quad, {0, 0, 6}, {0, 0, 1, 0.5f}, true);
  if (!nearFirst) Mesh(PrimitiveType::Quad, {0, 0, 5}, {0, 1, 0, 0.5f}, true);
  const Vec4 c = Centre(Render());
  EXPECT_NEAR(c.g, 0.5f * 255, 6.0f);
  EXPECT_NEAR(c.b, 0.25f * 255, 6.0f);
  EXPECT_NEAR(c.r, 0.25f * 255, 6.0f);
  EXPECT_EQ(renderer().LastFrame().scene.transparent, 2);
}

INSTANTIATE_TEST_SUITE_P(CreationOrder, TransparencyOrderTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "NearFirst" : "FarFirst"; });

TEST_F(SceneRenderTest, DisabledRenderersAndInactiveObjectsAreNotDrawn) {
  Sun({0, 0, 0});
  Mesh(PrimitiveType::Cube, {0, 0, 5}, {1, 0, 0, 1}).SetEnabled(false);
  Mesh(PrimitiveType::Cube, {0, 0, 6}, {0, 1, 0, 1}).GetGameObject().SetActive(false);
  EXPECT_EQ(Centre(Render()), Vec4(0, 0, 0, 255));
}

TEST_F(SceneRenderTest, WithoutAMainCameraOnlyTheUiWouldShow) {
  world().Find("Camera")->SetTag("Untagged");
  Mesh(PrimitiveType::Cube, {0, 0, 5}, {1, 0, 0, 1});
  const Picture p = Render();
  EXPECT_FALSE(renderer().LastFrame().hadCamera);
  EXPECT_LT(Centre(p).r, 40.0f) << "the no-camera colour, no mesh";
}

TEST_F(SceneRenderTest, AWindowOfAnotherShapeShowsTheViewBetweenBlackBars) {
  auto& camera = *world().Find("Camera")->GetComponent<platform::Camera>();
  camera.m_ClearColor = {0, 0, 1, 1};
  const Picture p = Render({1000, 1136});
  ASSERT_EQ(p.width, 1000);
  // Scale 1: the 640-wide view sits 180 pixels in from each side.
  EXPECT_EQ(p.At(100, 568), Vec4(0, 0, 0, 255));
  EXPECT_EQ(p.At(900, 568), Vec4(0, 0, 0, 255));
  EXPECT_EQ(p.At(181, 568), Vec4(0, 0, 255, 255));
  EXPECT_EQ(p.At(818, 568), Vec4(0, 0, 255, 255));
}

TEST_F(SceneRenderTest, TextMeshesShowTheirTextAroundTheirAnchor) {
  if (renderer().Font().empty()) GTEST_SKIP() << renderer().FontProblem();
  auto& label = world().CreateObject("Label");
  label.GetTransform().SetPosition({0, 0, 5});
  auto& text = label.AddComponent<platform::TextMesh>();
  text.SetText("なまえ");
  text.SetCharacterSize(0.5f);
  text.SetAnchor(platform::TextMesh::Anchor::MiddleLeft);
  const Picture p = Render();
  // The block starts at the centre and runs to the right; nothing of it lies left of centre.
  int right = 0, left = 0;
  for (int y = 500; y < 636; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (p.At(x, y).r > 128) (x >= 320 ? right : left)++;
    }
  }
  EXPECT_GT(right, 200);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(renderer().LastFrame().scene.texts, 1);
}

TEST_F(SceneRenderTest, DebugShapesOfTheFrameAreDrawnOverTheScene) {
  Sun({0, 0, 0});
  Mesh(PrimitiveType::Cube, {0, 0, 5}, {0, 0, 1, 1});
  Picture p;
  world().Service<platform::render::RenderPhase>().SetDraw([&] { p = Render(); });
  // A horizontal line through the cube, asked for inside the frame.
  struct Asker : platform::Behaviour {
    void Update() override { GetWorld().Service<platform::DebugDraw>().Line({-3, 0, 4}, {3, 0, 4}, {1, 1, 0, 1}); }
  };
  world().CreateObject("Asker").AddComponent<Asker>();
  world().Step(1.0f / 60.0f);
  bool yellow = false;
  for (int y = 560; y < 577; ++y) yellow = yellow || (p.At(320, y).r > 200 && p.At(320, y).g > 200);
  EXPECT_TRUE(yellow) << "the yellow line lies on top of the blue cube";
  EXPECT_GT(p.At(320, 530).b, 200.0f) << "the cube above the line";
  EXPECT_EQ(renderer().LastFrame().scene.debugShapes, 1);
}

// A sprite whose left half is solid red and whose right half is fully transparent black, on a
// quad in front of a green wall: where the sprite is transparent the wall shows, whether the
// quad's material is opaque (the texels are cut out) or see-through (they blend to nothing).
class SpriteAlphaTest : public SceneRenderTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SceneRenderTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    m_root = std::filesystem::temp_directory_path() / ("hakoniwa-sprite-alpha-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_root / "resources/Sprites");
    uint8_t pixels[4 * 4 * 4] = {};
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 2; ++x) {
        uint8_t* p = pixels + (y * 4 + x) * 4;
        p[0] = 255;
        p[3] = 255;
      }
    }
    ASSERT_TRUE(stbi_write_png((m_root / "resources/Sprites/half.png").string().c_str(), 4, 4, 4, pixels, 16));
    world().Service<platform::Resources>().SetContentRoot(m_root);
  }
  void TearDown() override { std::filesystem::remove_all(m_root); }
  std::filesystem::path m_root;
};

TEST_P(SpriteAlphaTest, TransparentTexelsShowWhatLiesBehindNotBlack) {
  Sun({0, 0, 0});
  Mesh(PrimitiveType::Cube, {0, 0, 8}, {0, 1, 0, 1}).GetTransform().SetLocalScale(Vec3(6));
  MeshRenderer& sprite = Mesh(PrimitiveType::Quad, {0, 0, 5}, {1, 1, 1, 1}, GetParam());
  sprite.GetMaterial().mainTexture = "Sprites/half";
  const Picture p = Render();
  // The quad is about 197 pixels wide around the centre; look a quarter of it in from each side.
  const Vec4 solid = p.At(320 - 49, 568);
  const Vec4 clear = p.At(320 + 49, 568);
  EXPECT_GT(solid.r, 200.0f);
  EXPECT_LT(solid.g, 40.0f);
  EXPECT_GT(clear.g, 200.0f) << "the green wall behind the transparent half";
  EXPECT_LT(clear.r, 40.0f);
}

INSTANTIATE_TEST_SUITE_P(Materials, SpriteAlphaTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SeeThrough" : "Opaque"; });

}  // namespace
