#pragma once
// Canvas: the root of a screen-space UI. Its rectangle is the reference size (640 x 1136 by
// default) in canvas units; the canvas scales it uniformly to fit the screen and centres it,
// so a screen of another shape shows bars beside or above the canvas (letterboxing).
//
// World positions below a canvas are screen pixels (origin bottom-left, y up): the canvas's
// Transform sits at the screen centre with the scale factor as its scale. Code can therefore
// put an element under the pointer by writing the pointer's screen position to the element's
// Transform position.
//
// Canvases are drawn (and hit-tested) by ascending sort order, equal orders in hierarchy
// order. A canvas below another canvas is part of the outer one's drawing and leaves its
// own Transform alone.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

class Canvas final : public Component {
 public:
  static constexpr Vec2 kReferenceSize{640.0f, 1136.0f};

  Canvas() = default;
  explicit Canvas(int sortOrder) : m_sortOrder(sortOrder) {}

  int SortOrder() const { return m_sortOrder; }
  void SetSortOrder(int order) { m_sortOrder = order; }
  const Vec2& ReferenceSize() const { return m_referenceSize; }
  void SetReferenceSize(const Vec2& size);

  /// True when no canvas lies above this one in the hierarchy.
  bool IsRootCanvas() const;
  /// Screen pixels per canvas unit for the given screen size.
  float ScaleFactor(const Vec2& screenSize) const;
  /// Screen pixels per canvas unit for the UI service's screen.
  float ScaleFactor() const;
  /// The screen area the canvas covers, in screen pixels.
  Rect ScreenRect() const;

  /// Place the Transform for the UI service's screen (the service calls this when the screen
  /// size changes; the canvas itself when it is enabled).
  void ApplyScreen();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vec2 m_referenceSize = kReferenceSize;
  int m_sortOrder = 0;
};

}  // namespace platform::ui
