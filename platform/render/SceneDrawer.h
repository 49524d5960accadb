#pragma once
// SceneDrawer: the 3D part of a frame, seen through the main camera: opaque meshes in the
// order of the scene (so of two surfaces in one plane the later shows, whatever the camera
// does), then see-through meshes and 3D texts from the farthest to the nearest, then the frame's debug lines and
// spheres on top. Meshes wholly outside the view are left out; round primitives get as many
// segments as their size on screen needs (DetailLevels.h). Lighting is Lambert diffuse from up to kMaxLights lights plus an
// ambient term; a scene without lights gets one soft light from above so shapes still read.
//
// The engine is left-handed (+z forward); GL looks down -z, so the view mirrors z and the
// front faces of the engine's meshes come out clockwise on screen.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/render/DetailLevels.h"
#include "platform/render/DrawContext.h"
#include "platform/render/GlResources.h"
#include "platform/render/LitPrograms.h"

namespace platform {
class World;
class Camera;
class TextMesh;
}

namespace platform::render {

struct SceneStats {
  /// Meshes drawn.
  int opaque = 0;
  int transparent = 0;
  /// Meshes left out because they lie wholly outside the view.
  int culled = 0;
  /// Triangles of the meshes drawn.
  size_t triangles = 0;
  int texts = 0;
  int lights = 0;
  int debugShapes = 0;
};

class SceneDrawer {
 public:
  static constexpr int kMaxLights = LitPrograms::kMaxLights;

  SceneDrawer(DrawContext& context, LitPrograms programs) : m_context(&context), m_programs(std::move(programs)) {}

  /// Draw the scene into the current viewport of `width` x `height` pixels. Returns false
  /// when the scene has no main camera (nothing 3D is drawn then).
  bool Draw(World& world, int width, int height, const Color& ambient);
  const SceneStats& Stats() const { return m_stats; }
  /// Clear colour of the main camera, if there is one.
  static std::optional<Color> ClearColor(const World& world);

 private:
  /// Where the main camera looks from, for one frame.
  struct View {
    Mat4 viewProjection{1.0f};
    Vec3 eyePosition{0.0f};
    Vec3 eyeForward{0.0f, 0.0f, 1.0f};
    /// Sides of the view volume (left, right, bottom, top, near, far): a point p is inside
    /// when dot(plane.xyz, p) + plane.w >= 0 for all six; xyz is unit length.
    std::array<Vec4, 6> planes{};
    float nearClip = 0.3f;
    /// Pixels a length of one unit covers one unit in front of the eye.
    float pixelsPerUnit = 1.0f;
  };
  /// A mesh or a 3D text to draw, with its depth along the view.
  struct DrawItem {
    const MeshRenderer* mesh = nullptr;
    const TextMesh* text = nullptr;
    float depth = 0.0f;
    const GpuMesh* gpu = nullptr;
    Mat4 model{1.0f};
    /// The sphere around the mesh, in world space.
    Vec3 center{0.0f};
    float radius = 0.0f;
  };
  /// A mesh read from content, uploaded, with the sphere around it in its local space.
  struct UploadedMesh {
    std::shared_ptr<const Mesh> source;
    std::unique_ptr<GpuMesh> gpu;
    Vec3 center{0.0f};
    float radius = 0.0f;
  };

  // Draw's steps, in order.
  static View ViewOf(const Camera& camera, int width, int height);
  void CollectItems(World& world, const View& view, std::vector<DrawItem>& opaque, std::vector<DrawItem>& blended);
  void BeginLitPass(World& world, const View& view, const Color& ambient);
  void DrawOpaque(World& world, const std::vector<DrawItem>& opaque);
  void DrawBlended(World& world, const View& view, const std::vector<DrawItem>& blended);
  void DrawMesh(World& world, const DrawItem& item);
  /// False when the text cannot be drawn (no font, or the rasterizer failed: reported once).
  bool DrawText3D(World& world, const TextMesh& text, const Mat4& viewProjection);

  /// The renderer's mesh as seen from `view`, or nullptr when it lies outside the view; the
  /// sphere around it in world space in `center` and `radius`.
  const GpuMesh* VisibleMesh(const MeshRenderer& renderer, const View& view, const Mat4& model, Vec3& center,
                             float& radius);
  const GpuMesh& PrimitiveMesh(PrimitiveType type, int level);
  unsigned TextureFor(World& world, const std::string& name);
  void SetupLights(World& world, const Vec3& cameraPosition);
  /// The frame's point lights (bit i: the i-th after the directional ones) whose range
  /// reaches the sphere at `center` of `radius`.
  uint32_t LampsReaching(const Vec3& center, float radius) const;
  /// The lit program for this frame's suns and the point lights in `lamps`, for a surface
  /// with or without a picture, of flat faces or round, in use and given the frame's
  /// uniforms and those lights; nullptr (reported once) when it cannot be built.
  const GlProgram* UseLit(World& world, bool textured, bool flatFaces, uint32_t lamps);
  void DrawDebug(World& world, const Mat4& viewProjection);

  /// What every lit program gets once per frame.
  struct FrameUniforms {
    Mat4 viewProjection{1.0f};
    Vec3 ambient{0.0f};
    std::array<Vec4, kMaxLights> lightPositions{};
    std::array<Vec4, kMaxLights> lightColors{};
    int directional = 0;
    int point = 0;
  };

  /// Triangles a mesh draw may leave for the driver before it is flushed: a fifth of a busy
  /// frame, which measured quickest on the software driver (a tenth paid more in flushes
  /// than it gained; a frame in one piece leaves the rasteriser idle while meshes are sent).
  static constexpr size_t kFlushTriangles = 3000;

  DrawContext* m_context;
  LitPrograms m_programs;
  FrameUniforms m_frame;
  /// A program given this frame's uniforms, and the point lights it has now.
  struct Prepared {
    const GlProgram* program = nullptr;
    uint32_t lamps = 0;
  };
  /// Programs given this frame's uniforms so far, and the one in use (nullptr after another
  /// program was used).
  std::vector<Prepared> m_prepared;
  const GlProgram* m_bound = nullptr;
  // Each primitive at each detail level (the flat ones at one level only).
  std::array<std::array<std::unique_ptr<GpuMesh>, DetailLevels::kLevelCount>, 6> m_primitives;
  std::map<const Mesh*, UploadedMesh> m_meshes;
  DetailLevels m_detail;
  std::unordered_map<std::string, unsigned> m_textureByName;
  SceneStats m_stats;
  size_t m_unflushedTriangles = 0;
};

}  // namespace platform::render
