// When presses and releases become visible: edges last one frame and no press is lost.

#include <functional>
#include <string>

#include "platform/input/Input.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using platform::Input;
using platform::Key;
using platform::MouseButton;

// Queues presses and releases on the Input service, runs frames, and compares the down, held and
// up state of virtual buttons and keys after each. The fixture installs its own small key map, so
// these tests don't depend on the shipped file. The parameterized tests repeat the same timing
// checks for a key, a mouse button and a directly injected button. The remaining tests cover
// several sources on one button, key repeat, unknown names and rebinding while a key is held.
class InputTest : public testkit::WorldFixture {
 protected:
  InputTest() {
    platform::KeyMap map;
    map.buttons["Jump"] = {Key::Space, Key::J};
    map.buttons["Fire"] = {MouseButton::Left};
    input().SetKeyMap(std::move(map));
  }
  Input& input() { return world().Service<Input>(); }

  // One button's state in one frame. The defaulted equality lets a test compare all three flags at
  // once, so an unexpected extra edge fails too.
  struct Edges {
    bool down, held, up;
    bool operator==(const Edges&) const = default;
  };
  Edges Button(const std::string& name) {
    return {input().GetButtonDown(name), input().GetButton(name), input().GetButtonUp(name)};
  }
};

// One physical source of presses of the "Jump"/"Fire" virtual buttons.
struct SourceCase {
  // Used as the test name's suffix, so it must be unique among the rows and hold only letters,
  // digits or underscores.
  const char* label;
  // The virtual button read back. It must be one that inject drives, through the fixture's key map
  // or directly by name.
  const char* button;
  // True injects a press, false a release.
  std::function<void(Input&, bool)> inject;
};

const SourceCase kSources[] = {
    {"Key", "Jump", [](Input& in, bool down) { in.InjectKey(Key::Space, down); }},
    {"MouseButton", "Fire", [](Input& in, bool down) { in.InjectMouseButton(MouseButton::Left, down); }},
    {"InjectedButton", "Jump", [](Input& in, bool down) { in.InjectButton("Jump", down); }},
};

// Joins the fixture with a parameter, so each TEST_P below runs once for every row of kSources,
// with a new world each time.
class InputSourceTest : public InputTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(InputSourceTest, TapBetweenFramesIsDownOnceThenUp) {
  const SourceCase& source = GetParam();
  source.inject(input(), true);
  // Both events are queued before any frame runs. The release has to wait for the second frame, or
  // the button would never be seen held.
  source.inject(input(), false);

  Frames(1);
  EXPECT_EQ(Button(source.button), (Edges{true, true, false})) << "the press is held for one frame";
  Frames(1);
  EXPECT_EQ(Button(source.button), (Edges{false, false, true}));
  int laterEdges = 0;
  for (int i = 0; i < 5; ++i) {
    Frames(1);
    // Each bool adds 0 or 1, so a single stray edge in these five frames makes the sum nonzero.
    laterEdges += input().GetButtonDown(source.button) || input().GetButtonUp(source.button);
  }
  EXPECT_EQ(laterEdges, 0) << "each edge lasts exactly one frame";
}

TEST_P(InputSourceTest, HoldReportsDownOnceAndUpOnRelease) {
  const SourceCase& source = GetParam();
  source.inject(input(), true);
  int downs = 0;
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    // Summed over ten frames: 1 in the first and 0 in the other nine.
    downs += input().GetButtonDown(source.button);
    EXPECT_TRUE(input().GetButton(source.button)) << "frame " << i;
    EXPECT_FALSE(input().GetButtonUp(source.button));
  }
  EXPECT_EQ(downs, 1);
  source.inject(input(), false);
  Frames(1);
  EXPECT_EQ(Button(source.button), (Edges{false, false, true}));
}

TEST_P(InputSourceTest, TwoTapsInOneFrameAreTwoPresses) {
  const SourceCase& source = GetParam();
  // Queues press, release, press, release. Each event on the same control takes its own frame, so
  // the four are spread over four frames and the fifth is idle.
  for (int i = 0; i < 2; ++i) {
    source.inject(input(), true);
    source.inject(input(), false);
  }
  const Edges expected[] = {{true, true, false}, {false, false, true}, {true, true, false}, {false, false, true},
                            {false, false, false}};
  for (const Edges& e : expected) {
    Frames(1);
    EXPECT_EQ(Button(source.button), e) << "frame " << world().GetTime().FrameCount();
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, InputSourceTest, ::testing::ValuesIn(kSources),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(InputTest, KeyEdgesFollowTheSameRuleAsButtons) {
  input().InjectKey(Key::Escape, true);
  input().InjectKey(Key::Escape, false);
  Frames(1);
  EXPECT_TRUE(input().GetKeyDown(Key::Escape));
  EXPECT_TRUE(input().GetKey(Key::Escape));
  EXPECT_FALSE(input().GetKeyDown(Key::Space)) << "other keys are untouched";
  Frames(1);
  EXPECT_TRUE(input().GetKeyUp(Key::Escape));
  EXPECT_FALSE(input().GetKey(Key::Escape));
}

TEST_F(InputTest, OtherControlsAreNotHeldBackByADeferredRelease) {
  input().InjectKey(Key::Space, true);
  input().InjectKey(Key::Space, false);  // waits for frame 2
  // Queued behind the waiting Space release, yet it must still take effect in frame 1.
  input().InjectMouseButton(MouseButton::Left, true);
  Frames(1);
  EXPECT_TRUE(input().GetMouseButtonDown(MouseButton::Left));
  EXPECT_TRUE(input().GetKeyDown(Key::Space));
  // Of three queued events, the two presses were applied and only the Space release is left.
  EXPECT_EQ(input().PendingEventCount(), 1u);
}

TEST_F(InputTest, VirtualButtonIsHeldWhileAnySourceIsHeld) {
  input().InjectKey(Key::Space, true);
  Frames(1);
  // Jump now has three sources: Space, J and the injected press. Releasing the two keys leaves
  // one, so no up edge may appear.
  input().InjectKey(Key::J, true);
  input().InjectButton("Jump", true);
  Frames(1);
  input().InjectKey(Key::Space, false);
  input().InjectKey(Key::J, false);
  Frames(1);
  EXPECT_EQ(Button("Jump"), (Edges{false, true, false})) << "the injected press still holds it";
  input().InjectButton("Jump", false);
  Frames(1);
  EXPECT_EQ(Button("Jump"), (Edges{false, false, true}));
}

TEST_F(InputTest, RepeatedDownWhileHeldIsNoNewPress) {
  input().InjectKey(Key::Space, true);
  Frames(1);
  input().InjectKey(Key::Space, true);  // the window's key repeat
  Frames(1);
  EXPECT_EQ(Button("Jump"), (Edges{false, true, false}));
}

TEST_F(InputTest, UpdateHooksSeeThePressInTheFrameItArrives) {
  struct Reader : platform::Behaviour {
    // The down edge lasts one frame, so the frame number is stored once and later updates leave it
    // alone.
    void Update() override {
      if (GetWorld().Service<Input>().GetButtonDown("Jump")) pressedInFrame = GetWorld().GetTime().FrameCount();
    }
    // Stays -1 if no update ever sees the press.
    int64_t pressedInFrame = -1;
  };
  auto& reader = world().CreateObject("Reader").AddComponent<Reader>();
  Frames(2);
  input().InjectKey(Key::Space, true);
  // The press arrives in the first of these frames, the world's third. The extra frame would
  // change the result to 4 if the edge lasted too long.
  Frames(2);
  EXPECT_EQ(reader.pressedInFrame, 3);
}

TEST_F(InputTest, UnknownButtonReadsFalseAndIsReportedOnce) {
  Frames(1);
  EXPECT_FALSE(input().GetButton("Jmup"));
  EXPECT_FALSE(input().GetButtonDown("Jmup"));
  // Two reads of the same unknown name leave one error in the log.
  EXPECT_EQ(log().Count(platform::LogLevel::Error), 1u);
  EXPECT_TRUE(log().Contains("'Jmup'"));
  // Clears the error for 'Jmup', so the count at the end covers only the names read below.
  log().Clear();
  EXPECT_FALSE(input().GetButton("Crawl")) << "a standard name without keys is known";
  input().InjectButton("Custom", true);
  EXPECT_FALSE(input().GetButton("Custom")) << "queued, not applied yet";
  EXPECT_EQ(log().Count(platform::LogLevel::Error), 0u);
}

TEST_F(InputTest, ANewKeyMapOrANewInjectedNameTakesEffectAtTheNextFrame) {
  input().InjectKey(Key::Space, true);
  // The second frame takes Jump past its down edge, so it is simply held when the map changes.
  Frames(2);
  // Rebound while held: Space no longer holds Jump (Up), K now does; Walk is new.
  platform::KeyMap map;
  map.buttons["Jump"] = {Key::K};
  map.buttons["Walk"] = {Key::Space};
  input().SetKeyMap(std::move(map));
  Frames(1);
  // No key event arrived in this frame. The edges come from the new map alone: Jump lost its only
  // held source and Walk gained one.
  EXPECT_EQ(Button("Jump"), (Edges{false, false, true}));
  EXPECT_EQ(Button("Walk"), (Edges{true, true, false})) << "a new name held from the start goes down";
  input().InjectKey(Key::K, true);
  input().InjectButton("Custom", true);
  Frames(1);
  EXPECT_EQ(Button("Jump"), (Edges{true, true, false}));
  // Custom is in no key map, so the injected press is its only source.
  EXPECT_EQ(Button("Custom"), (Edges{true, true, false}));
  input().InjectButton("Custom", false);
  Frames(1);
  EXPECT_EQ(Button("Custom"), (Edges{false, false, true}));
}

}  // namespace
