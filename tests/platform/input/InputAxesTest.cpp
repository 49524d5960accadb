// Named axes: key pairs, mouse motion, and values a script sets.

#include "platform/input/Input.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using platform::Key;
using platform::Vec2;

// Feeds injected keys, mouse events and SetAxis values into the world's Input service, steps
// frames, and checks what GetAxis returns. The fixture loads the shipped key map before each test,
// so the bindings and mouse sensitivity expected here come from that file. Every check follows a
// Frames call, since injected input is read as of the last frame run.
class InputAxesTest : public testkit::WorldFixture {
 protected:
  InputAxesTest() {
    auto loaded = input().LoadKeyMap(std::filesystem::path(HAKONIWA_CONTENT_DIR) / "input/keymap.json");
    // A failed EXPECT in a constructor is recorded but does not stop the test body from running.
    EXPECT_TRUE(loaded) << loaded.Message();
  }
  platform::Input& input() { return world().Service<platform::Input>(); }
  void Hold(Key key, bool down) { input().InjectKey(key, down); }
};

TEST_F(InputAxesTest, KeyPairsGiveMinusOneZeroOrOne) {
  Hold(Key::D, true);
  Frames(1);
  EXPECT_EQ(input().GetAxis("Horizontal"), 1.0f);
  Hold(Key::Left, true);  // the other side's second key
  Frames(1);
  EXPECT_EQ(input().GetAxis("Horizontal"), 0.0f) << "both sides cancel";
  Hold(Key::D, false);
  Hold(Key::W, true);
  Frames(1);
  EXPECT_EQ(input().GetAxis("Horizontal"), -1.0f);
  EXPECT_EQ(input().GetAxis("Vertical"), 1.0f);
}

TEST_F(InputAxesTest, ScriptValueAddsToKeysAndIsClamped) {
  input().SetAxis("Vertical", 0.5f);
  Frames(1);
  EXPECT_FLOAT_EQ(input().GetAxis("Vertical"), 0.5f);
  Frames(3);
  EXPECT_FLOAT_EQ(input().GetAxis("Vertical"), 0.5f) << "kept until set again";
  Hold(Key::W, true);
  Frames(1);
  // The script's 0.5 plus 1 from W makes 1.5, clamped to 1.
  EXPECT_EQ(input().GetAxis("Vertical"), 1.0f);
  input().SetAxis("Vertical", 0.0f);
  input().SetAxis("Steer", -0.25f);  // a name with no keys at all
  Frames(1);
  // With the script value back at 0, the held W alone gives 1.
  EXPECT_EQ(input().GetAxis("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(input().GetAxis("Steer"), -0.25f);
  EXPECT_EQ(log().Count(platform::LogLevel::Error), 0u);
}

TEST_F(InputAxesTest, MouseAxesAreThisFramesMotionTimesSensitivity) {
  // Sets the starting position, so the next frame's motion counts from (100, 100).
  input().InjectMouseMove(Vec2(100, 100));
  Frames(1);
  input().InjectMouseMove(Vec2(104, 100));
  input().InjectMouseMove(Vec2(110, 95));
  input().InjectMouseDelta(Vec2(0, -5));  // locked-cursor motion adds without moving
  Frames(1);
  EXPECT_EQ(input().MousePosition(), Vec2(110, 95));
  // The moves give (110, 95) - (100, 100) = (10, -5), and the locked-cursor delta adds (0, -5).
  EXPECT_EQ(input().MouseDelta(), Vec2(10, -10));
  EXPECT_FLOAT_EQ(input().GetAxis("Mouse X"), 1.0f);  // sensitivity 0.1 in the default map
  EXPECT_FLOAT_EQ(input().GetAxis("Mouse Y"), -1.0f);
  Frames(1);
  EXPECT_EQ(input().GetAxis("Mouse X"), 0.0f) << "no motion in this frame";
  EXPECT_EQ(input().MousePosition(), Vec2(110, 95));
}

}  // namespace
