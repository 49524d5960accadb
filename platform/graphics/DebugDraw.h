#pragma once
// DebugDraw: lines and spheres that game code asks for while it runs (a cast's path, a ledge
// point), drawn over the scene by the renderer in window mode. Requests live for one frame:
// ask again every frame (or physics step) the shape should stay. Without a window nothing
// draws them and asking costs a vector push.
//
//   world.Service<platform::DebugDraw>().Line(from, to, {1, 0, 0, 1});

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/WorldService.h"

namespace platform {

class DebugDraw final : public WorldService {
 public:
  struct LineShape {
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    Color color{};
  };
  struct SphereShape {
    Vec3 center{0.0f};
    float radius = 0.0f;
    Color color{};
  };

  /// World-space segment.
  void Line(const Vec3& from, const Vec3& to, const Color& color = Color{}) {
    m_lines.push_back({from, to, color});
  }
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
  void OnPhase(FramePhase phase) override {
    if (phase == FramePhase::EndOfFrame) Clear();
  }

 private:
  std::vector<LineShape> m_lines;
  std::vector<SphereShape> m_spheres;
};

}  // namespace platform
