/*
 * Feeds window events to an InputBridge and checks what reaches the game's services. The fixture
 * fits the 640 x 1136 canvas into a square window and hands that letterbox to the bridge; a test
 * then applies events and reads the pointer queue, Input, Application or TextInput. Pointer
 * events, pauses and pending text are checked straight after Apply, while the Input queries come
 * after one frame has run.
 */
#include "platform/render/InputBridge.h"

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/TextInput.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using platform::MouseButton;
using platform::Vec2;
using platform::render::InputBridge;
using platform::render::Letterbox;
using platform::render::WindowEvent;
using Kind = WindowEvent::Kind;
using Phase = platform::ui::PointerPhase;

WindowEvent Mouse(Kind kind, Vec2 position, MouseButton button = MouseButton::Left) {
  WindowEvent e;
  e.kind = kind;
  e.position = position;
  e.button = button;
  return e;
}

// A square 1000 x 1000 window: the view spans x 218..781, the bars lie left and right. The
// game's screen stays the canvas's 640 x 1136 however the window is shaped, so points in the
// view arrive scaled to it.
class InputBridgeTest : public testkit::WorldFixture {
 protected:
  InputBridgeTest() : m_bridge(world()) {
    // The scale is 1000 / 1136, about 0.88, so the view is 563 wide and starts at (1000 - 563) /
    // 2, rounded down to 218. The fit is kept in a member so that Game() scales by the same view
    // as the bridge.
    m_letterbox = Letterbox::Fit({1000, 1000}, {1000, 1000}, {640, 1136});
    m_bridge.SetLetterbox(m_letterbox);
  }
  /// A point in the view's own pixels (bottom-left origin) as the game's screen sees it.
  Vec2 Game(Vec2 viewPoint) const { return viewPoint * (Vec2(640, 1136) / m_letterbox.ScreenSize()); }
  static void ExpectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
  }
  // Read before any frame runs, while the events are still queued.
  const std::vector<platform::ui::PointerInputEvent>& Pointer() {
    return world().Service<platform::ui::PointerInput>().Pending();
  }
  Letterbox m_letterbox;
  InputBridge m_bridge;
};

TEST_F(InputBridgeTest, PressesOverTheViewBecomePointerEventsInScreenPixels) {
  // The view starts at x 218 and window y grows downwards, so (500, 250) is 500 - 218 = 282 across
  // and 1000 - 250 = 750 up.
  m_bridge.Apply(Mouse(Kind::MouseDown, {500, 250}));
  m_bridge.Apply(Mouse(Kind::MouseMove, {510, 240}));
  m_bridge.Apply(Mouse(Kind::MouseUp, {510, 240}));
  ASSERT_EQ(Pointer().size(), 3u);
  EXPECT_EQ(Pointer()[0].phase, Phase::Down);
  ExpectNear(Pointer()[0].position, Game({282, 750}));
  EXPECT_EQ(Pointer()[1].phase, Phase::Move);
  ExpectNear(Pointer()[1].position, Game({292, 760}));
  EXPECT_EQ(Pointer()[2].phase, Phase::Up);
  EXPECT_EQ(Pointer()[0].pointerId, 0);
}

TEST_F(InputBridgeTest, APressOnABarStaysOutOfTheGameButAReleaseThereEndsAPress) {
  // x 100 lies left of the view's edge at 218. As the press was not taken, the move and the
  // release that follow it must not appear either.
  m_bridge.Apply(Mouse(Kind::MouseDown, {100, 500}));
  m_bridge.Apply(Mouse(Kind::MouseMove, {120, 500}));
  m_bridge.Apply(Mouse(Kind::MouseUp, {120, 500}));
  EXPECT_TRUE(Pointer().empty());

  m_bridge.Apply(Mouse(Kind::MouseDown, {500, 500}, MouseButton::Right));
  // x 950 is beyond the view's right edge at 781. The Up must still arrive, or the game would go
  // on seeing the pointer as held. Its x becomes (950 - 218) * 640 / 563, about 832.
  m_bridge.Apply(Mouse(Kind::MouseUp, {950, 500}, MouseButton::Right));
  ASSERT_EQ(Pointer().size(), 2u);
  EXPECT_EQ(Pointer()[1].phase, Phase::Up);
  EXPECT_EQ(Pointer()[1].pointerId, 1) << "each mouse button is its own pointer";
  EXPECT_GT(Pointer()[1].position.x, 640.0f) << "the release keeps its real place, beyond the view";
}

TEST_F(InputBridgeTest, TheMouseAndTheKeyboardAlsoReachInput) {
  m_bridge.Apply(Mouse(Kind::MouseDown, {100, 500}));
  WindowEvent key;
  key.kind = Kind::KeyDown;
  key.key = platform::Key::Space;
  m_bridge.Apply(key);
  Frames(1);
  auto& input = world().Service<platform::Input>();
  EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left)) << "a press on a bar is still a mouse press";
  // 100 - 218 = -118: the mouse position is not clamped to the view.
  ExpectNear(input.MousePosition(), Game({-118, 500}));
  EXPECT_TRUE(input.GetKeyDown(platform::Key::Space));
}

TEST_F(InputBridgeTest, MinimisingPausesTheApplicationAndRestoringResumesIt) {
  std::vector<bool> heard;
  world().Service<platform::Application>().AddPauseListener([&](bool paused) { heard.push_back(paused); });
  m_bridge.Apply(WindowEvent{.kind = Kind::Minimized});
  m_bridge.Apply(WindowEvent{.kind = Kind::Restored});
  // Comparing the whole list also catches a repeated notification or a wrong order.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(InputBridgeTest, TypingGoesNowhereWhileNoFieldHasTheFocus) {
  m_bridge.Apply(WindowEvent{.kind = Kind::TextInput, .text = "あ"});
  // Backspace comes as a key and not as text, so it is tried separately; neither event may be
  // queued.
  m_bridge.Apply(WindowEvent{.kind = Kind::KeyDown, .key = platform::Key::Backspace});
  EXPECT_EQ(world().Service<platform::ui::TextInput>().PendingCount(), 0u);
}

}  // namespace
