#pragma once
// A World with a screen canvas and the scene's pointer dispatcher, helpers that build UI
// elements, and a handler component that records the pointer events it receives.

#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerDispatcher.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/PointerGestures.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiService.h"
#include "tests/testkit/WorldFixture.h"

namespace uitest {

using platform::GameObject;
using platform::Vec2;
using platform::ui::PointerEventData;
using platform::ui::PointerEventKind;

/// Records "Name.Kind" for every pointer event of the kinds it handles (all by default).
class RecordingHandler final : public platform::Component,
                               public platform::ui::PointerDownHandler,
                               public platform::ui::PointerUpHandler,
                               public platform::ui::PointerClickHandler,
                               public platform::ui::DragStartHandler,
                               public platform::ui::DragHandler,
                               public platform::ui::DragEndHandler,
                               public platform::ui::DropHandler,
                               public platform::ui::PointerCancelHandler,
                               public platform::ui::PointerHandlerFilter {
 public:
  RecordingHandler(testkit::CallLog& log, std::vector<PointerEventKind> kinds)
      : m_log(&log), m_kinds(std::move(kinds)) {}

  bool HandlesPointerEvent(PointerEventKind kind) const override {
    if (m_kinds.empty()) return true;
    for (PointerEventKind k : m_kinds)
      if (k == kind) return true;
    return false;
  }
  void OnPointerDown(const PointerEventData& e) override { Record(PointerEventKind::Down, e); }
  void OnPointerUp(const PointerEventData& e) override { Record(PointerEventKind::Up, e); }
  void OnPointerClick(const PointerEventData& e) override { Record(PointerEventKind::Click, e); }
  void OnDragStart(const PointerEventData& e) override { Record(PointerEventKind::DragStart, e); }
  void OnDrag(const PointerEventData& e) override { Record(PointerEventKind::Drag, e); }
  void OnDragEnd(const PointerEventData& e) override { Record(PointerEventKind::DragEnd, e); }
  void OnDrop(const PointerEventData& e) override { Record(PointerEventKind::Drop, e); }
  void OnPointerCancel(const PointerEventData& e) override { Record(PointerEventKind::Cancel, e); }

  /// Every event received, in order.
  std::vector<PointerEventData> events;
  /// Runs after each recorded event (tests use it to react like game code does).
  std::function<void(PointerEventKind, const PointerEventData&)> react;

 private:
  void Record(PointerEventKind kind, const PointerEventData& e) {
    m_log->push_back(GetGameObject().Name() + "." + platform::ui::ToString(kind));
    events.push_back(e);
    if (react) react(kind, e);
  }
  testkit::CallLog* m_log;
  std::vector<PointerEventKind> m_kinds;
};

class UiFixture : public testkit::WorldFixture {
 protected:
  UiFixture() {
    canvas = &world().CreateObject("Canvas").AddComponent<platform::ui::Canvas>();
    dispatcher = &world().CreateObject("PointerDispatcher").AddComponent<platform::ui::PointerDispatcher>();
  }

  platform::ui::UiService& ui() { return world().Service<platform::ui::UiService>(); }

  /// A UI element with an image: anchored at the canvas centre, its pivot at `center`
  /// (canvas units from the canvas centre), `size` canvas units.
  GameObject& Box(const std::string& name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
    GameObject& go = world().CreateObject(name, parent ? &parent->GetTransform() : &canvas->GetTransform());
    auto& rect = platform::ui::RectTransform::Of(go);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(center);
    go.AddComponent<platform::ui::Image>();
    return go;
  }
  /// Screen point of a canvas point given from the canvas centre (identity scale at the
  /// default screen: centre (320, 568)).
  static Vec2 At(Vec2 fromCenter) { return Vec2(320.0f, 568.0f) + fromCenter; }

  RecordingHandler& Record(GameObject& go, std::vector<PointerEventKind> kinds = {}) {
    return go.AddComponent<RecordingHandler>(calls, std::move(kinds));
  }

  void Tap(Vec2 screen) {
    platform::ui::Tap(world(), screen);
    Frames(1);
  }

  testkit::CallLog calls;
  platform::ui::Canvas* canvas = nullptr;
  platform::ui::PointerDispatcher* dispatcher = nullptr;
};

}  // namespace uitest
