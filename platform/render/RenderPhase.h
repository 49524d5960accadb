#pragma once
// RenderPhase: the World service through which a window's frame is drawn at its place in the
// frame (after the late frame hooks, before end-of-frame routines and destructions), so a frame
// shows objects whose destruction it asked for and the debug shapes of that very frame. The
// program installs the draw; without one (headless) the phase does nothing.

#include <functional>
#include <utility>

#include "platform/core/WorldService.h"

namespace platform::render {

class RenderPhase final : public platform::WorldService {
 public:
  using Draw = std::function<void()>;

  void SetDraw(Draw draw) { m_draw = std::move(draw); }
  void ClearDraw() { m_draw = nullptr; }
  bool HasDraw() const { return static_cast<bool>(m_draw); }

  ServiceOrder Order() const override { return ServiceOrder::Render; }

  void OnPhase(FramePhase phase) override {
    if (phase == FramePhase::Render && m_draw) m_draw();
  }

 private:
  Draw m_draw;
};

}  // namespace platform::render
