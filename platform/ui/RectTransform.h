#pragma once
// RectTransform: the rectangle of a UI element, beside its Transform. The Transform's local
// position stays the one source of truth for where the element is; the anchored position is
// derived from it and written through it.
//
// Units are those of the parent: canvas reference units under a canvas, which the canvas
// scales to screen pixels. The rectangle of an element, relative to its own pivot, is
//   size = parentSize * (anchorMax - anchorMin) + sizeDelta,  min = -pivot * size,
// and its pivot sits at
//   localPosition.xy = parentRect.min + parentSize * lerp(anchorMin, anchorMax, pivot)
//                      + anchoredPosition.
// Changing anchors or pivot keeps the anchored position (the element follows its anchors);
// resizing a parent later does not move children that are already placed.

#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform::ui {

class Canvas;

/// An axis-aligned rectangle in some local space.
struct Rect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  /// Edges count as inside.
  bool Contains(const Vec2& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

class RectTransform final : public Component {
 public:
  /// The object's RectTransform, added when it has none.
  static RectTransform& Of(GameObject& object);

  const Vec2& AnchorMin() const { return m_anchorMin; }
  const Vec2& AnchorMax() const { return m_anchorMax; }
  /// Normalized point of the rectangle the element turns and scales about (0,0 bottom-left).
  const Vec2& Pivot() const { return m_pivot; }
  /// Size beyond what the anchors span; the plain size when both anchors are equal.
  const Vec2& SizeDelta() const { return m_sizeDelta; }
  void SetAnchorMin(const Vec2& v);
  void SetAnchorMax(const Vec2& v);
  void SetAnchors(const Vec2& min, const Vec2& max);
  void SetPivot(const Vec2& v);
  void SetSizeDelta(const Vec2& v) { m_sizeDelta = v; }

  /// Position of the pivot relative to the anchor reference point, in parent units.
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(const Vec2& p);

  /// The rectangle in local units, relative to the pivot.
  Rect GetRect() const;
  Vec2 Size() const { return GetRect().Size(); }
  /// Set the size by changing sizeDelta under the current anchors.
  void SetSize(const Vec2& size);

  /// Corners in world space (screen pixels under a screen-space canvas) through the
  /// Transform's world matrix, so scale and rotation count: bottom-left, top-left, top-right,
  /// bottom-right.
  std::array<Vec3, 4> WorldCorners() const;
  /// World position of the rectangle's centre.
  Vec3 WorldCenter() const;

  /// Whether the screen point lies on the rectangle, seen straight down the z axis. On a hit,
  /// `worldHit` receives the point on the rectangle's plane. A rectangle seen edge-on or
  /// scaled to nothing is never hit.
  bool HitTest(const Vec2& screenPoint, Vec3* worldHit = nullptr) const;

 private:
  /// What the rectangle is measured against: the root canvas on this object (it then owns
  /// its rectangle), else the root canvas or the RectTransform on the parent. Found again
  /// only when a component came or went anywhere in the World or a parent changed, or when
  /// one found is to be destroyed; a placed element (a stick's knob set every frame) asks
  /// without looking through its parents' components each time.
  struct Links {
    uint64_t componentsVersion = 0;  // the World's versions the links were found at
    uint64_t hierarchyVersion = 0;
    const Canvas* ownCanvas = nullptr;
    const Canvas* parentCanvas = nullptr;
    const RectTransform* parentRect = nullptr;
  };
  const Links& Linked() const;
  /// The parent's rectangle (a canvas's reference rectangle, a zero rectangle when the parent
  /// is no UI element).
  Rect ParentRect() const;
  Vec2 AnchorReference(const Rect& parent) const;

  mutable Links m_links;
  Vec2 m_anchorMin{0.5f, 0.5f};
  Vec2 m_anchorMax{0.5f, 0.5f};
  Vec2 m_pivot{0.5f, 0.5f};
  Vec2 m_sizeDelta{100.0f, 100.0f};
};

}  // namespace platform::ui
