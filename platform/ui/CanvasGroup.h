#pragma once
// CanvasGroup: settings for a whole subtree of UI elements. Alpha multiplies the drawn alpha
// of everything below; interactable off makes every control below refuse input; blocksRaycasts
// off lets pointer hits pass through every graphic below, to whatever lies under them (the
// dragged copy of an item uses this so the drop reaches the object under the pointer).
// Only enabled groups on active objects count.

#include "platform/core/Component.h"

namespace platform::ui {

class CanvasGroup final : public Component {
 public:
  float Alpha() const { return m_alpha; }
  void SetAlpha(float alpha);
  bool Interactable() const { return m_interactable; }
  void SetInteractable(bool on) { m_interactable = on; }
  bool BlocksRaycasts() const { return m_blocksRaycasts; }
  void SetBlocksRaycasts(bool on) { m_blocksRaycasts = on; }

  /// Product of the alphas of the groups on the object and its ancestors.
  static float AlphaAt(const GameObject& object);
  /// False when a group on the object or an ancestor is not interactable.
  static bool InteractableAt(const GameObject& object);
  /// False when a group on the object or an ancestor lets hits through.
  static bool BlocksRaycastsAt(const GameObject& object);

 private:
  float m_alpha = 1.0f;
  bool m_interactable = true;
  bool m_blocksRaycasts = true;
};

}  // namespace platform::ui
