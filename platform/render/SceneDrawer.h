#pragma once
// SceneDrawer: the 3D part of a frame, seen through the main camera: opaque meshes, then
// see-through meshes and 3D texts from the farthest to the nearest, then the frame's debug
// lines and spheres on top. Lighting is Lambert diffuse from up to kMaxLights lights plus an
// ambient term; a scene without lights gets one soft light from above so shapes still read.
//
// The engine is left-handed (+z forward); GL looks down -z, so the view mirrors z and the
// front faces of the engine's meshes come out clockwise on screen.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/render/DrawContext.h"
#include "platform/render/GlResources.h"

namespace platform {
class World;
class Camera;
class TextMesh;
}

namespace platform::render {

struct SceneStats {
  int opaque = 0;
  int transparent = 0;
  int texts = 0;
  int lights = 0;
  int debugShapes = 0;
};

class SceneDrawer {
 public:
  static constexpr int kMaxLights = 8;

  SceneDrawer(DrawContext& context, GlProgram litProgram) : m_context(&context), m_lit(std::move(litProgram)) {}

  /// Draw the scene into the current viewport of `aspect` (width / height). Returns false
  /// when the scene has no main camera (nothing 3D is drawn then).
  bool Draw(World& world, float aspect, const Color& ambient);
  const SceneStats& Stats() const { return m_stats; }
  /// Clear colour of the main camera, if there is one.
  static std::optional<Color> ClearColor(const World& world);

 private:
  /// Where the main camera looks from, for one frame.
  struct View {
    Mat4 viewProjection{1.0f};
    Vec3 eyePosition{0.0f};
    Vec3 eyeForward{0.0f, 0.0f, 1.0f};
  };
  /// A mesh or a 3D text to draw, with its depth along the view.
  struct DrawItem {
    const MeshRenderer* mesh = nullptr;
    const TextMesh* text = nullptr;
    float depth = 0.0f;
  };

  // Draw's steps, in order.
  static View ViewOf(const Camera& camera, float aspect);
  static void CollectItems(World& world, const View& view, std::vector<DrawItem>& opaque,
                           std::vector<DrawItem>& blended);
  void BeginLitPass(World& world, const View& view, const Color& ambient);
  void DrawOpaque(World& world, const std::vector<DrawItem>& opaque);
  void DrawBlended(World& world, const View& view, const std::vector<DrawItem>& blended);
  void DrawMesh(World& world, const MeshRenderer& renderer);
  /// False when the text cannot be drawn (no font, or the rasterizer failed: reported once).
  bool DrawText3D(World& world, const TextMesh& text, const Mat4& viewProjection);

  const GpuMesh& MeshFor(const MeshRenderer& renderer);
  unsigned TextureFor(World& world, const std::string& name);
  void SetupLights(World& world, const Vec3& cameraPosition);
  void DrawDebug(World& world, const Mat4& viewProjection);

  DrawContext* m_context;
  GlProgram m_lit;
  std::array<std::unique_ptr<GpuMesh>, 6> m_primitives;
  std::map<const Mesh*, std::pair<std::shared_ptr<const Mesh>, std::unique_ptr<GpuMesh>>> m_meshes;
  std::unordered_map<std::string, unsigned> m_textureByName;
  SceneStats m_stats;
};

}  // namespace platform::render
