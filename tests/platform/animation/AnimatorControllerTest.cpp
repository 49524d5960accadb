// Loading controller assets: what a valid file yields, and that every mistake an author can
// make is reported with the file, the JSON pointer and what was expected.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/animation/AnimatorController.h"

namespace {

using platform::AnimatorController;
using platform::AnimatorParameterType;

// Parses controller JSON and checks both outcomes: the model a valid text yields, and the message
// a faulty one is refused with. kValid feeds the first test, whose expected indices follow the
// order of its entries. The kBadCases table drives BadControllers, which parses each row on its
// own and looks for the expected fragment in the message. The remaining tests cover loading from
// disk, ambiguous short names and several problems reported together. No state is shared between
// tests, so a row or a test can be added without touching the others.
constexpr const char* kValid = R"({
  "name": "Hero",
  "parameters": [
    {"name": "Forward", "type": "float", "default": 0.5},
    {"name": "OnGround", "type": "bool", "default": true},
    {"name": "Mode", "type": "int", "default": 2},
    {"name": "Jump", "type": "trigger"}
  ],
  "layers": [
    {"name": "Base Layer", "defaultState": "Grounded", "states": [
      {"name": "Air.Jump", "length": 0.8, "tag": "Air",
       "transitions": [{"to": "Grounded", "exitTime": 0.9, "duration": 0.1}]},
      {"name": "Grounded", "length": 1.2, "loop": true, "speed": 1.5, "speedParameter": "Forward",
       "transitions": [{"to": "Air.Jump", "conditions": [{"parameter": "Jump"}], "duration": 0}]}
    ], "anyStateTransitions": [
      {"to": "Grounded", "conditions": [{"parameter": "Mode", "mode": "equals", "threshold": 0}]}
    ]},
    {"name": "Upper", "weight": 0.25, "ikPass": true, "states": [{"name": "Wave"}]},
    {"name": "Empty"}
  ]
})";

// Parameters, layers and states are addressed by their position in the JSON. Inserting an entry in
// kValid ahead of others shifts the indices expected here, such as 3 for the parameter Jump or 0
// for the state Air.Jump.
TEST(AnimatorController, LoadsParametersLayersStatesAndTransitions) {
  auto loaded = AnimatorController::Parse(kValid, "Hero.json");
  // The message is streamed only when the assertion fails, so Message() is not called on a
  // successful result.
  ASSERT_TRUE(loaded.Ok()) << loaded.Message();
  const AnimatorController& c = *loaded.Value();
  EXPECT_EQ(c.Name(), "Hero");

  ASSERT_EQ(c.Parameters().size(), 4u);
  EXPECT_EQ(c.Parameters()[0].type, AnimatorParameterType::Float);
  EXPECT_FLOAT_EQ(c.Parameters()[0].defaultFloat, 0.5f);
  EXPECT_TRUE(c.Parameters()[1].defaultBool);
  EXPECT_EQ(c.Parameters()[2].defaultInt, 2);
  EXPECT_EQ(c.FindParameter("Jump"), 3);
  // The lookup differs from the one above only in the case of its first letter.
  EXPECT_EQ(c.FindParameter("jump"), AnimatorController::kNotFound);  // names are case-sensitive

  ASSERT_EQ(c.LayerCount(), 3);
  const auto& base = c.Layers()[0];
  EXPECT_FLOAT_EQ(base.defaultWeight, 1.0f);  // the base layer defaults to full weight
  EXPECT_FLOAT_EQ(c.Layers()[1].defaultWeight, 0.25f);
  EXPECT_TRUE(c.Layers()[1].ikPass);
  // Upper names no defaultState, so its only state, Wave, at index 0 is taken.
  EXPECT_EQ(c.Layers()[1].defaultState, 0);  // the first state when none is named
  // A layer without states is valid and has no default state; code that indexes the states with
  // this value must test for -1 first.
  EXPECT_EQ(c.Layers()[2].defaultState, -1);

  // Grounded is the second state, so this also tells a named default from the fallback to index 0.
  EXPECT_EQ(base.defaultState, c.FindState(0, "Grounded"));
  const auto& jump = base.states[0];
  // The full path is the layer's name, a dot and the state's name as written. The short name is
  // what follows the last dot: "Air.Jump" on "Base Layer" gives "Base Layer.Air.Jump" and "Jump".
  EXPECT_EQ(jump.fullPath, "Base Layer.Air.Jump");
  EXPECT_EQ(jump.shortName, "Jump");
  // Air.Jump does not mention loop, so false is the default.
  EXPECT_FALSE(jump.clip.loop);
  EXPECT_FLOAT_EQ(jump.clip.length, 0.8f);
  // One state answers to three spellings: the full path, the name without the layer, and the short
  // name when no other state of the layer shares it.
  EXPECT_EQ(c.FindState(0, "Base Layer.Air.Jump"), 0);
  EXPECT_EQ(c.FindState(0, "Air.Jump"), 0);
  EXPECT_EQ(c.FindState(0, "Jump"), 0);
  // A lookup stays within its layer: Jump exists on layer 0, while layer 1 holds only Wave.
  EXPECT_EQ(c.FindState(1, "Jump"), AnimatorController::kNotFound);

  const auto& grounded = base.states[1];
  EXPECT_FLOAT_EQ(grounded.speed, 1.5f);
  // The name "Forward" is resolved to its index in Parameters() while loading, here 0.
  EXPECT_EQ(grounded.speedParameter, 0);
  ASSERT_EQ(grounded.transitions.size(), 1u);
  // Destinations are stored as state indices within the layer. Air.Jump's own transition names
  // Grounded, which is listed after it, so names can be resolved only once all states of the layer
  // are known.
  EXPECT_EQ(grounded.transitions[0].destination, 0);
  // Leaving out exitTime clears the flag; this transition depends on its Jump condition alone.
  EXPECT_FALSE(grounded.transitions[0].hasExitTime);
  // An explicit duration of 0 is accepted, unlike a state length of 0, which is refused.
  EXPECT_FLOAT_EQ(grounded.transitions[0].duration, 0.0f);
  EXPECT_TRUE(jump.transitions[0].hasExitTime);
  EXPECT_FLOAT_EQ(jump.transitions[0].exitTime, 0.9f);
  ASSERT_EQ(base.anyStateTransitions.size(), 1u);
  // Any-state transitions are kept on the layer, not copied into its states.
  EXPECT_EQ(base.anyStateTransitions[0].conditions[0].mode, platform::AnimatorConditionMode::Equals);
}

TEST(AnimatorController, LoadsFromAFileAndNamesItAfterTheFileWhenUnnamed) {
  // create_directories accepts a folder that is already there, and opening the stream truncates an
  // old Lion.json, so the test can be repeated.
  const auto dir = std::filesystem::temp_directory_path() / "hakoniwa_animator_controller_test";
  std::filesystem::create_directories(dir);
  const auto file = dir / "Lion.json";
  {
    // The inner block ends the stream's life, which flushes and closes the file before Load reads
    // it.
    std::ofstream out(file);
    out << R"({"parameters": [{"name": "idle", "type": "bool"}],
               "layers": [{"name": "Base Layer", "states": [{"name": "Lying", "loop": true}]}]})";
  }
  auto loaded = AnimatorController::Load(file);
  ASSERT_TRUE(loaded.Ok()) << loaded.Message();
  // The JSON has no name field, so the file name without its extension is used: Lion.json gives
  // "Lion".
  EXPECT_EQ(loaded.Value()->Name(), "Lion");
  // The state gives no length either; 1 is the default.
  EXPECT_FLOAT_EQ(loaded.Value()->Layers()[0].states[0].clip.length, 1.0f);

  // The folder exists but the file does not: this is reported as a failed result that names the
  // file, not as an exception.
  auto missing = AnimatorController::Load(dir / "Nope.json");
  ASSERT_FALSE(missing.Ok());
  EXPECT_NE(missing.Message().find("Nope.json"), std::string::npos) << missing.Message();
  std::filesystem::remove_all(dir);
}

TEST(AnimatorController, ShortNamesSharedByGroupsAreAmbiguous) {
  auto loaded = AnimatorController::Parse(R"({"layers": [{"name": "Base Layer", "states": [
      {"name": "Climb Left.Hop Start"}, {"name": "Climb Right.Hop Start"}]}]})");
  ASSERT_TRUE(loaded.Ok()) << loaded.Message();
  // Both states end in "Hop Start", so the short name cannot pick one. The result is a value of
  // its own, which lets a caller tell a clash from a name that does not exist. Naming the group
  // resolves it, as the next check shows with index 1.
  EXPECT_EQ(loaded.Value()->FindState(0, "Hop Start"), AnimatorController::kAmbiguous);
  EXPECT_EQ(loaded.Value()->FindState(0, "Climb Right.Hop Start"), 1);
}

// One row of the table of mistakes. The fields point at string literals, so copies of a row made
// by the test framework stay valid.
struct BadCase {
  // Label of the row in the test output; it takes no part in the check.
  const char* what;
  // The complete controller text. It should hold just the one mistake, since other problems in it
  // would be reported in the same message.
  const char* json;
  // Compared as a substring, so a row may give the whole start of the message, as "zero length"
  // does from the pointer on, or only its tail, as the "/conditions/0/mode" rows do.
  const char* expected;  // part of the message: pointer and what was expected
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// BadCase. Without it a failing row would be shown as the raw bytes of the struct instead of a
// label such as "duplicate layer".
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

// Each case is one authoring mistake in an otherwise valid controller.
constexpr BadCase kBadCases[] = {
    {"malformed", R"({"layers": [)", "test.json: malformed JSON: "},
    {"number beyond any double", R"({"layers": [{"name": "B", "states": [{"name": "Idle", "length": 1e400}]}]})",
     "test.json: malformed JSON: number overflow parsing '1e400'"},
    {"key given twice", R"({"layers": [], "layers": [{"name": "B"}]})",
     "test.json: malformed JSON: the key at /layers appears twice"},
    {"no layers", R"({"parameters": []})", "test.json: /layers: missing required field 'layers'"},
    {"top level not an object", R"([1, 2])", "test.json: (top level): expected an object, got an array"},
    {"misspelt field", R"({"layers": [{"name": "B", "states": [{"name": "Idle", "lenght": 2}]}]})",
     "test.json: /layers/0/states/0/lenght: unknown field 'lenght'"},
    {"length of wrong type", R"({"layers": [{"name": "B", "states": [{"name": "Idle", "length": "2"}]}]})",
     "test.json: /layers/0/states/0/length: expected a number, got a string"},
    {"zero length", R"({"layers": [{"name": "B", "states": [{"name": "Idle", "length": 0}]}]})",
     "/layers/0/states/0/length: length must be greater than 0"},
    {"loop not a bool", R"({"layers": [{"name": "B", "states": [{"name": "Idle", "loop": 1}]}]})",
     "/layers/0/states/0/loop: expected true or false, got an integer"},
    {"state without name", R"({"layers": [{"name": "B", "states": [{"length": 1}]}]})",
     "/layers/0/states/0/name: missing required field 'name'"},
    {"bad dotted name", R"({"layers": [{"name": "B", "states": [{"name": "Climb..Idle"}]}]})",
     "/layers/0/states/0/name: a state name must be non-empty"},
    {"duplicate state", R"({"layers": [{"name": "B", "states": [{"name": "Idle"}, {"name": "Idle"}]}]})",
     "/layers/0/states/1/name: another state of layer 'B' is already named 'Idle'"},
    {"dotted layer name", R"({"layers": [{"name": "Base.Layer", "states": []}]})",
     "/layers/0/name: a layer name must be non-empty and contain no '.'"},
    {"duplicate layer", R"({"layers": [{"name": "B"}, {"name": "B"}]})",
     "/layers/1/name: another layer is already named 'B'"},
    {"weight out of range", R"({"layers": [{"name": "B", "weight": 1.5}]})",
     "/layers/0/weight: a layer weight lies in 0..1"},
    {"unknown default state", R"({"layers": [{"name": "B", "defaultState": "Run", "states": [{"name": "Idle"}]}]})",
     "/layers/0/defaultState: no state 'Run' on layer 'B'"},
    {"unknown parameter type", R"({"parameters": [{"name": "x", "type": "double"}], "layers": []})",
     "/parameters/0/type: unknown parameter type 'double'"},
    {"duplicate parameter",
     R"({"parameters": [{"name": "x", "type": "bool"}, {"name": "x", "type": "int"}], "layers": []})",
     "/parameters/1/name: another parameter is already named 'x'"},
    {"int default not whole", R"({"parameters": [{"name": "x", "type": "int", "default": 1.5}], "layers": []})",
     "/parameters/0/default: expected an integer, got a number"},
    {"trigger with default", R"({"parameters": [{"name": "x", "type": "trigger", "default": true}], "layers": []})",
     "/parameters/0/default: a trigger has no default"},
    {"speed parameter not a float",
     R"({"parameters": [{"name": "b", "type": "bool"}],
         "layers": [{"name": "B", "states": [{"name": "Idle", "speedParameter": "b"}]}]})",
     "/layers/0/states/0/speedParameter: 'b' is not a float parameter"},
    {"transition to unknown state",
     R"({"layers": [{"name": "B", "states": [{"name": "Idle", "transitions": [{"to": "Run", "exitTime": 1}]}]}]})",
     "/layers/0/states/0/transitions/0/to: no state 'Run' on layer 'B'"},
    {"transition to ambiguous short name",
     R"({"layers": [{"name": "B", "states": [{"name": "L.Hop", "transitions": [{"to": "Hop", "exitTime": 1}]},
                                               {"name": "R.Hop"}]}]})",
     "/layers/0/states/0/transitions/0/to: 'Hop' is the short name of several states"},
    {"transition that always fires",
     R"({"layers": [{"name": "B", "states": [{"name": "Idle", "transitions": [{"to": "Idle"}]}]}]})",
     "/layers/0/states/0/transitions/0: a transition needs conditions or an exit time"},
    {"both durations",
     R"({"layers": [{"name": "B", "states": [{"name": "Idle", "transitions": [
         {"to": "Idle", "exitTime": 1, "duration": 0.1, "normalizedDuration": 0.1}]}]}]})",
     "/layers/0/states/0/transitions/0/normalizedDuration: give either"},
    {"condition on unknown parameter",
     R"({"layers": [{"name": "B", "states": [{"name": "Idle", "transitions": [
         {"to": "Idle", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 1}]}]}]}]})",
     "/layers/0/states/0/transitions/0/conditions/0/parameter: no parameter 'Speed'"},
    {"mode that does not fit the type",
     R"({"parameters": [{"name": "f", "type": "float"}], "layers": [{"name": "B", "states": [{"name": "Idle",
         "transitions": [{"to": "Idle", "conditions": [{"parameter": "f", "mode": "if"}]}]}]}]})",
     "/conditions/0/mode: mode 'if' does not fit float parameter 'f' (expected greater, less)"},
    {"float condition without mode",
     R"({"parameters": [{"name": "f", "type": "float"}], "layers": [{"name": "B", "states": [{"name": "Idle",
         "transitions": [{"to": "Idle", "conditions": [{"parameter": "f"}]}]}]}]})",
     "/conditions/0/mode: missing required field 'mode'"},
    {"unknown mode",
     R"({"parameters": [{"name": "i", "type": "int"}], "layers": [{"name": "B", "states": [{"name": "Idle",
         "transitions": [{"to": "Idle", "conditions": [{"parameter": "i", "mode": "atLeast", "threshold": 1}]}]}]}]})",
     "/conditions/0/mode: unknown mode 'atLeast'"},
    {"int compared with a fraction",
     R"({"parameters": [{"name": "i", "type": "int"}], "layers": [{"name": "B", "states": [{"name": "Idle",
         "transitions": [{"to": "Idle", "conditions": [{"parameter": "i", "mode": "equals", "threshold": 1.5}]}]}]}]})",
     "/conditions/0/threshold: an int parameter is compared with a whole number"},
    {"bool with threshold",
     R"({"parameters": [{"name": "b", "type": "bool"}], "layers": [{"name": "B", "states": [{"name": "Idle",
         "transitions": [{"to": "Idle", "conditions": [{"parameter": "b", "threshold": 1}]}]}]}]})",
     "/conditions/0/threshold: a bool condition takes no threshold"},
    {"self transition flag outside any-state",
     R"({"layers": [{"name": "B", "states": [{"name": "Idle", "transitions": [
         {"to": "Idle", "exitTime": 1, "canTransitionToSelf": true}]}]}]})",
     "/transitions/0/canTransitionToSelf: unknown field"},
    {"event outside the pass",
     R"({"layers": [{"name": "B", "states": [{"name": "Idle", "events": [{"name": "Step", "time": 1.5}]}]}]})",
     "/layers/0/states/0/events/0/time: event time must lie in 0..1"},
    {"event without name",
     R"({"layers": [{"name": "B", "states": [{"name": "Idle", "events": [{"time": 0.5}]}]}]})",
     "/layers/0/states/0/events/0/name: missing required field 'name'"},
    {"velocity of two numbers",
     R"({"layers": [{"name": "B", "states": [{"name": "Walk", "rootMotion": {"velocity": [0, 1]}}]}]})",
     "/layers/0/states/0/rootMotion/velocity: expected an array of three numbers"},
    {"curve keys out of order",
     R"({"layers": [{"name": "B", "states": [{"name": "Walk", "rootMotion": {"angularSpeedY": [
         {"time": 0.5, "value": 10}, {"time": 0.2, "value": 0}]}}]}]})",
     "/rootMotion/angularSpeedY/1/time: keys must be sorted by time"},
    {"behaviour without type",
     R"({"layers": [{"name": "B", "states": [{"name": "Idle", "behaviours": [{"m_boolName": "x"}]}]}]})",
     "/layers/0/states/0/behaviours/0/type: missing required field 'type'"},
};

// Adds nothing to the parameterized base; it gives the suite its name and hands each test one row
// through GetParam().
class BadControllers : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadControllers, AreRefusedWithFilePointerAndExpectation) {
  const BadCase& c = GetParam();
  auto loaded = AnimatorController::Parse(c.json, "test.json");
  // A mistake that is accepted ends the test here, because only a failed result has a message to
  // examine.
  ASSERT_FALSE(loaded.Ok()) << c.what;
  // Searching instead of comparing leaves room for text around the fragment. For "zero length" the
  // message must contain the pointer /layers/0/states/0/length followed by "length must be greater
  // than 0".
  EXPECT_NE(loaded.Message().find(c.expected), std::string::npos)
      << c.what << "\n  got:      " << loaded.Message() << "\n  expected: " << c.expected;
  // With a start position of 0, rfind can match only at the very beginning, so this means "starts
  // with". It covers the rows whose fragment leaves the file name out.
  EXPECT_EQ(loaded.Message().rfind("test.json: ", 0), 0u) << loaded.Message();
}

// Makes one test per row of kBadCases. No name generator is given, so the tests are numbered by
// position, and a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(AuthoringMistakes, BadControllers, ::testing::ValuesIn(kBadCases));

// The two mistakes sit in different states and are of different kinds, a value out of range and a
// wrong type. A loader that stopped at the first would report only the length and fail the last
// check.
TEST(AnimatorController, ReportsEveryProblemOfAFileAtOnce) {
  auto loaded = AnimatorController::Parse(R"({"layers": [{"name": "B", "states": [
      {"name": "Idle", "length": -1}, {"name": "Walk", "loop": "yes"}]}]})",
                                          "test.json");
  ASSERT_FALSE(loaded.Ok());
  EXPECT_NE(loaded.Message().find("/layers/0/states/0/length"), std::string::npos) << loaded.Message();
  EXPECT_NE(loaded.Message().find("/layers/0/states/1/loop"), std::string::npos) << loaded.Message();
}

}  // namespace
