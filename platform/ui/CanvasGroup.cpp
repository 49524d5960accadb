/*
 * Works out the alpha, interactability and raycast blocking in force at an object by walking from
 * its Transform to the root and folding in each active, enabled group on the way. Nothing is
 * cached, so a changed group counts at the next query.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace platform::ui {

namespace {

template <class F>
void ForEachGroupUp(const GameObject& object, F&& f) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    for (const CanvasGroup* g : t->GetGameObject().GetComponents<CanvasGroup>()) {
      if (g->IsActiveAndEnabled()) f(*g);
    }
  }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) { m_alpha = math::Clamp01(alpha); }

float CanvasGroup::AlphaAt(const GameObject& object) {
  float alpha = 1.0f;
  // Groups of 0.5 and 0.8 give 0.4; with no group the result stays 1.
  ForEachGroupUp(object, [&](const CanvasGroup& g) { alpha *= g.Alpha(); });
  return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
  bool on = true;
  ForEachGroupUp(object, [&](const CanvasGroup& g) { on = on && g.Interactable(); });
  return on;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
  bool on = true;
  ForEachGroupUp(object, [&](const CanvasGroup& g) { on = on && g.BlocksRaycasts(); });
  return on;
}

}  // namespace platform::ui
