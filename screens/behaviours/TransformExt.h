#pragma once
// TransformExt: chainable setters for user-interface rectangles.

#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace game {

class TransformExt {
 public:
  TransformExt() = delete;

  /// Set the anchored position (parent units) and return `Rect`.
  static platform::ui::RectTransform& SetAnchoredPosition(platform::ui::RectTransform& Rect,
                                                          const platform::Vec2& Pos) {
    Rect.SetAnchoredPosition(Pos);
    return Rect;
  }
  /// Set only the x of the anchored position, keeping its y; return `Rect`.
  static platform::ui::RectTransform& SetAnchoredPositionX(platform::ui::RectTransform& Rect, float X) {
    Rect.SetAnchoredPosition(platform::Vec2(X, Rect.AnchoredPosition().y));
    return Rect;
  }
};

}  // namespace game
