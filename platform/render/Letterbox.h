#pragma once
// Letterbox: where the game's view sits in a window of any shape. The view keeps the canvas's
// portrait shape (640 x 1136): it is the largest rectangle of that shape centred in the
// drawable, with bars on the two other sides. The 3D view and the UI are both drawn inside
// it, and the UI's screen is exactly this rectangle (UiService::SetScreenSize gets its size),
// so screen pixels are viewport pixels, origin at the viewport's bottom-left.

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace platform::render {

struct Letterbox {
  /// Viewport in drawable pixels, origin bottom-left (as glViewport takes it).
  int x = 0;
  int y = 0;
  int width = 1;
  int height = 1;
  /// Drawable pixels per window unit (above 1 on high-density displays).
  Vec2 pixelsPerUnit{1.0f};
  /// The whole drawable in pixels; its height flips window positions (origin top-left).
  int drawableWidth = 1;
  int drawableHeight = 1;

  /// The view of `reference`'s shape centred in a drawable of `drawable` pixels, for a window
  /// of `window` units.
  static Letterbox Fit(const Vec2& drawable, const Vec2& window, const Vec2& reference) {
    Letterbox box;
    const float dw = std::max(drawable.x, 1.0f);
    const float dh = std::max(drawable.y, 1.0f);
    const float scale = std::min(dw / reference.x, dh / reference.y);
    box.width = std::max(1, static_cast<int>(std::lround(reference.x * scale)));
    box.height = std::max(1, static_cast<int>(std::lround(reference.y * scale)));
    box.x = static_cast<int>(std::floor((dw - static_cast<float>(box.width)) * 0.5f));
    box.y = static_cast<int>(std::floor((dh - static_cast<float>(box.height)) * 0.5f));
    box.pixelsPerUnit = {dw / std::max(window.x, 1.0f), dh / std::max(window.y, 1.0f)};
    box.drawableWidth = static_cast<int>(dw);
    box.drawableHeight = static_cast<int>(dh);
    return box;
  }

  /// Screen size the UI is told: the viewport in pixels.
  Vec2 ScreenSize() const { return {static_cast<float>(width), static_cast<float>(height)}; }

  /// A window position (units, origin top-left) as a screen point (viewport pixels, origin
  /// bottom-left). Points over the bars fall outside 0..ScreenSize.
  Vec2 ToScreen(const Vec2& windowPoint) const {
    const float px = windowPoint.x * pixelsPerUnit.x;
    const float py = static_cast<float>(drawableHeight) - windowPoint.y * pixelsPerUnit.y;
    return {px - static_cast<float>(x), py - static_cast<float>(y)};
  }
  /// Window motion (units, y down) as screen motion (pixels, y up).
  Vec2 ToScreenDelta(const Vec2& windowDelta) const {
    return {windowDelta.x * pixelsPerUnit.x, -windowDelta.y * pixelsPerUnit.y};
  }
  bool Contains(const Vec2& screenPoint) const {
    return screenPoint.x >= 0.0f && screenPoint.y >= 0.0f && screenPoint.x < static_cast<float>(width) &&
           screenPoint.y < static_cast<float>(height);
  }
};

}  // namespace platform::render
