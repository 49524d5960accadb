#pragma once
// PointerInput: the one path pointer input takes into the game. Devices (mouse, touch),
// on-screen controls and play scripts all queue raw Down/Move/Up events here; in the input
// phase of the frame the scene's PointerDispatcher turns them into pointer events, in queue
// order, then queued typing (TextInput) is applied. Events queued while no dispatcher is
// present and enabled are dropped at that point.

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/WorldService.h"

namespace platform {
class World;
}

namespace platform::ui {

class PointerDispatcher;

enum class PointerPhase { Down, Move, Up };

/// One raw pointer event: screen pixels, origin bottom-left, y up.
struct PointerInputEvent {
  PointerPhase phase = PointerPhase::Down;
  Vec2 position{0.0f};
  /// Touch finger or mouse button; each id is its own pointer.
  int pointerId = 0;
};

class PointerInput final : public WorldService {
 public:
  explicit PointerInput(World& world) : m_world(&world) {}

  void Push(const PointerInputEvent& event) { m_queue.push_back(event); }
  void Down(const Vec2& position, int pointerId = 0) { Push({PointerPhase::Down, position, pointerId}); }
  void Move(const Vec2& position, int pointerId = 0) { Push({PointerPhase::Move, position, pointerId}); }
  void Up(const Vec2& position, int pointerId = 0) { Push({PointerPhase::Up, position, pointerId}); }
  const std::vector<PointerInputEvent>& Pending() const { return m_queue; }
  void ClearPending() { m_queue.clear(); }

  /// The scene's pointer-input dispatcher: the first live one registered, or nullptr.
  PointerDispatcher* Dispatcher() const;

  ServiceOrder Order() const override { return ServiceOrder::Pointer; }

  void OnPhase(FramePhase phase) override;

 private:
  friend class PointerDispatcher;
  /// False (and an error in the log) when another live dispatcher is registered already.
  bool Register(PointerDispatcher& dispatcher);
  void Unregister(PointerDispatcher& dispatcher);

  World* m_world;
  std::vector<PointerInputEvent> m_queue;
  std::vector<Ref<PointerDispatcher>> m_dispatchers;
};

}  // namespace platform::ui
