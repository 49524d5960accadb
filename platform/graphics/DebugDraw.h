#pragma once
// DebugDraw: lines and spheres that game code asks for while it runs (a cast's path, a ledge
// point), drawn over the scene by the renderer in window mode. Requests live for one frame:
// ask again every frame (or physics step) the shape should stay. A line asked for once with a
// number of seconds (a jump's planned path) stays that long of scaled game time instead.
// Without a window nothing draws them and asking costs a vector push.
//
//   world.Service<platform::DebugDraw>().Line(from, to, {1, 0, 0, 1});
//   world.Service<platform::DebugDraw>().Line(from, to, {0, 0, 1, 1}, 3.0f);  // for 3 s

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/WorldService.h"

namespace platform {

class World;

class DebugDraw final : public WorldService {
 public:
  struct LineShape {
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    Color color{};
    /// Game time (seconds since the start) until which the line stays; below it, this frame only.
    double until = -1.0;
  };
  struct SphereShape {
    Vec3 center{0.0f};
    float radius = 0.0f;
    Color color{};
  };

  explicit DebugDraw(World& world) : m_world(world) {}

  /// World-space segment, for this frame or, with `seconds` > 0, for that long.
  void Line(const Vec3& from, const Vec3& to, const Color& color = Color{}, float seconds = 0.0f);
  /// World-space wire sphere (three great circles).
  void Sphere(const Vec3& center, float radius, const Color& color = Color{}) {
    m_spheres.push_back({center, radius, color});
  }

  const std::vector<LineShape>& Lines() const { return m_lines; }
  const std::vector<SphereShape>& Spheres() const { return m_spheres; }
  void Clear() {
    m_lines.clear();
    m_spheres.clear();
  }

  /// The frame's requests go once the render phase has drawn them.
  ServiceOrder Order() const override { return ServiceOrder::DebugDraw; }
  void OnPhase(FramePhase phase) override;
  void OnSceneUnloaded() override { Clear(); }

 private:
  World& m_world;
  std::vector<LineShape> m_lines;
  std::vector<SphereShape> m_spheres;
};

}  // namespace platform
