/*
 * Flattens the active UI into one back-to-front list and answers pointer queries by searching that
 * list from its end. Canvases yields the sorted root canvases, Walk descends from each while
 * carrying group alpha and hit blocking, and DrawList joins the results. Nothing is cached: each
 * query rebuilds the list from the current hierarchy, so its cost grows with the size of the UI.
 */
#include "platform/ui/UiService.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

namespace {

/// Sibling indices from the root down: compares objects by hierarchy order.
std::vector<size_t> HierarchyKey(const World& world, const Transform& t) {
  // Climbs from the object to its root, then reverses. The second child of the first child of the
  // third root collects 1, 0, 2 and yields {2, 0, 1}.
  std::vector<size_t> key;
  const Transform* node = &t;
  for (; node->Parent(); node = node->Parent()) key.push_back(node->SiblingIndex());
  const auto& roots = world.Roots();
  key.push_back(static_cast<size_t>(std::find(roots.begin(), roots.end(), node) - roots.begin()));
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

void UiService::SetScreenSize(const Vec2& size) {
  // Each side is held to at least one pixel, so canvases are never placed against a zero or
  // negative size.
  m_screenSize = glm::max(size, Vec2(1.0f));
  for (const Ref<Canvas>& ref : m_canvases) {
    if (Canvas* c = ref.Get()) c->ApplyScreen();
  }
}

void UiService::Register(Canvas& canvas) {
  for (const Ref<Canvas>& ref : m_canvases)
    if (ref.Get() == &canvas) return;
  m_canvases.emplace_back(&canvas);
}

void UiService::Unregister(Canvas& canvas) {
  // Also drops references whose canvas is already gone.
  std::erase_if(m_canvases, [&](const Ref<Canvas>& ref) { return !ref || ref.Get() == &canvas; });
}

std::vector<Canvas*> UiService::Canvases() const {
  struct Entry {
    Canvas* canvas;
    std::vector<size_t> key;
  };
  std::vector<Entry> entries;
  for (const Ref<Canvas>& ref : m_canvases) {
    Canvas* c = ref.Get();
    // Nested canvases are left out because Walk reaches their graphics through the parent; listing
    // them too would draw those graphics twice.
    if (!c || !c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
    entries.push_back({c, HierarchyKey(*m_world, c->GetTransform())});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->SortOrder() != b.canvas->SortOrder()) return a.canvas->SortOrder() < b.canvas->SortOrder();
    return a.key < b.key;
  });
  std::vector<Canvas*> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) out.push_back(e.canvas);
  return out;
}

// alpha and blocks are passed by value, so a group affects its own subtree and not its siblings.
// Groups of 0.5 and 0.5 above a graphic of alpha 0.8 give 0.2.
void UiService::Walk(const Transform& t, float alpha, bool blocks, std::vector<DrawItem>& out) const {
  const GameObject& go = t.GetGameObject();
  if (!go.ActiveInHierarchy()) return;
  // Groups come before graphics because a group also applies to the graphics on its own object.
  for (const CanvasGroup* group : go.GetComponents<CanvasGroup>()) {
    if (!group->Enabled()) continue;
    alpha *= group->Alpha();
    blocks = blocks && group->BlocksRaycasts();
  }
  for (Graphic* graphic : go.GetComponents<Graphic>()) {
    if (!graphic->Enabled() || !graphic->HasAwoken()) continue;
    out.push_back({graphic, alpha * graphic->GetColor().a, blocks && graphic->RaycastTarget()});
  }
  for (const Transform* child : t.Children()) Walk(*child, alpha, blocks, out);
}

std::vector<UiService::DrawItem> UiService::DrawList() const {
  std::vector<DrawItem> out;
  for (Canvas* canvas : Canvases()) Walk(canvas->GetTransform(), 1.0f, true, out);
  return out;
}

std::optional<PointerHit> UiService::RaycastUi(const Vec2& screenPoint) const {
  const std::vector<DrawItem> items = DrawList();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    // Only the raycastable flag is tested here, not alpha, so a faded graphic can still take the
    // hit.
    if (!it->raycastable) continue;
    Vec3 world(0.0f);
    if (it->graphic->Raycast(screenPoint, &world)) {
      return PointerHit{Ref<GameObject>(&it->graphic->GetGameObject()), world, 0.0f};
    }
  }
  return std::nullopt;
}

std::optional<PointerHit> UiService::Raycast(const Vec2& screenPoint) const {
  if (auto hit = RaycastUi(screenPoint)) return hit;
  if (m_worldRaycaster) return m_worldRaycaster(screenPoint);
  return std::nullopt;
}

}  // namespace platform::ui
