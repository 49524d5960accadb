#pragma once
// UiService: the per-World state of the UI. It knows the screen size (640 x 1136 by default,
// so a headless run has screen = canvas reference size), the enabled canvases, and
// answers "what lies under this screen point": UI graphics top-most first, then,
// when no graphic is hit, the 3D scene through the hook the physics/camera layer installs.
//
// Draw order: canvases by ascending sort order (equal orders in hierarchy order), each canvas
// depth-first in sibling order, parents before children; the last drawn is top-most.

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/WorldService.h"
#include "platform/ui/PointerEvents.h"

namespace platform {
class World;
class Transform;
}

namespace platform::ui {

class Canvas;
class Graphic;

class UiService final : public WorldService {
 public:
  static constexpr Vec2 kDefaultScreenSize{640.0f, 1136.0f};

  /// Finds the 3D object under a screen point (through the main camera), or nothing.
  using WorldRaycaster = std::function<std::optional<PointerHit>(const Vec2& screenPoint)>;

  /// One graphic in draw order with what its groups make of it.
  struct DrawItem {
    Graphic* graphic = nullptr;
    /// Colour alpha times the alphas of the groups above it.
    float alpha = 1.0f;
    /// Seen by the pointer: raycastTarget on and no group above lets hits through.
    bool raycastable = true;
  };

  explicit UiService(World& world) : m_world(&world) {}

  // Screen.
  const Vec2& ScreenSize() const { return m_screenSize; }
  /// Pixels; re-places every enabled canvas.
  void SetScreenSize(const Vec2& size);

  // Canvases. Canvases register themselves while enabled.
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  /// Enabled root canvases in draw order.
  std::vector<Canvas*> Canvases() const;

  /// Every enabled graphic on an active object, in draw order.
  std::vector<DrawItem> DrawList() const;

  /// Top-most raycastable UI graphic under the screen point.
  std::optional<PointerHit> RaycastUi(const Vec2& screenPoint) const;
  /// The UI first; when no graphic is hit, the 3D scene through the world raycaster.
  std::optional<PointerHit> Raycast(const Vec2& screenPoint) const;

  /// Installed by the physics/camera layer; empty means the pointer sees only the UI.
  void SetWorldRaycaster(WorldRaycaster raycaster) { m_worldRaycaster = std::move(raycaster); }
  bool HasWorldRaycaster() const { return static_cast<bool>(m_worldRaycaster); }

 private:
  void Walk(const Transform& t, float alpha, bool blocks, std::vector<DrawItem>& out) const;

  World* m_world;
  Vec2 m_screenSize = kDefaultScreenSize;
  std::vector<Ref<Canvas>> m_canvases;
  WorldRaycaster m_worldRaycaster;
};

}  // namespace platform::ui
