// Bad content: every problem is reported with file, JSON pointer and expectation, and nothing
// of a bad file is created.

#include <gtest/gtest.h>

#include "platform/content/ContentParser.h"
#include "tests/platform/content/ContentFixture.h"

namespace content_test {
namespace {

using platform::ContentProblem;

// Each test writes content files as JSON text, then runs them through CheckScene, which returns a
// list of problems, or through LoadSceneNow, which builds the scene or returns the same list
// joined into one message. Small helpers wrap a fragment of fields or a nesting depth in a full
// scene, so a case shows just the part that matters. Problems are compared by file, pointer and
// message text, so a change of wording or of reporting order fails here. Tests that also load
// check the world afterwards, since a refused file must leave the scene loaded before it in place.
class ErrorsTest : public ContentTest {};

/// A holder object with `fields`, as the only object of a scene.
std::string HolderScene(const std::string& fields) {
  // The text is spliced in unescaped, so `fields` must be a complete JSON value, braces included.
  // The holder is component 0 of object 0, which is why the pointers expected for these scenes
  // start with /objects/0/components/0/fields.
  return R"({"objects": [{"name": "H", "components": [{"type": "Holder", "fields": )" + fields + "}]}]}";
}

/// A scene whose one root nests `depth` objects deep through "children".
std::string NestedScene(int depth) {
  // Depth 2 gives {"objects": [{"name": "N", "children": [{"name": "N", "children": []}]}]}. Each
  // object opens two JSON levels, itself and its list, so a depth of n makes 2n + 2 levels with
  // the outer object and list counted.
  std::string text = "{\"objects\": [";
  for (int i = 0; i < depth; ++i) text += "{\"name\": \"N\", \"children\": [";
  // The closers mirror the openers: one "]}" for each object, innermost first. The final "]}"
  // closes the objects list and the document.
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

// One row of the table: a document with exactly one problem in it. A document with two would fail
// the count check before its message is compared.
struct BadCase {
  // Shown as the trace of a failure, since the rows share one loop and one file name.
  const char* what;
  std::string document;
  // Empty where the text is refused as malformed, because there is then no parsed value to point
  // into.
  const char* pointer;
  const char* message;  // the whole message, or its start when it ends in "..."
};

// Rows without a trailing "..." are matched in full, so a hint such as "did you mean" must be
// there when the row has it and absent when it does not: "FlagNum" gets none. Pointers count from
// 0, so the 40 in the second record's second flag is Records/1/EachFlags/1. In the malformed row
// the second comma is character 27, the column in its message. The bracket rows go far past the
// limit of 256: 17000 nested objects make 34002 levels.
const BadCase kBadCases[] = {
    {"malformed JSON", R"({"objects": [{"name": "A",, }]})", "",
     "malformed JSON: parse error at line 1, column 27: ..."},
    {"unknown component type", R"({"objects": [{"components": [{"type": "Holdr"}]}]})", "/objects/0/components/0/type",
     "unknown component type \"Holdr\" (did you mean \"Holder\"?)"},
    {"unknown field", HolderScene(R"({"Recrods": []})"), "/objects/0/components/0/fields/Recrods",
     "unknown field \"Recrods\" of Holder (did you mean \"Records\"?)"},
    {"wrong type", HolderScene(R"({"count": "three"})"), "/objects/0/components/0/fields/count",
     "expected an integer 0..5, got the string \"three\""},
    {"number out of range", HolderScene(R"({"count": 6})"), "/objects/0/components/0/fields/count",
     "expected an integer 0..5, got the number 6"},
    {"dangling reference", HolderScene(R"({"Target": "nobody"})"), "/objects/0/components/0/fields/Target",
     "dangling reference: no object or component has the id \"nobody\" in this file"},
    {"reference of the wrong component type",
     R"({"objects": [{"components": [{"type": "Unrelated", "id": "un"}]},
                     {"components": [{"type": "Holder", "fields": {"part": "un"}}]}]})",
     "/objects/1/components/0/fields/part", "\"un\" is a Unrelated; expected a reference to a Part"},
    {"object without the wanted component", R"({"objects": [{"id": "empty"},
                     {"components": [{"type": "Holder", "fields": {"part": "empty"}}]}]})",
     "/objects/1/components/0/fields/part",
     "object \"empty\" has no Part component (it has Transform); expected a reference to a Part"},
    {"flag number in a nested list", HolderScene(R"({"Records": [{"EachFlag": 1}, {"EachFlags": [2, 40]}]})"),
     "/objects/0/components/0/fields/Records/1/EachFlags/1",
     "expected a flag number -1..31 (-1: no flag), got the number 40"},
    {"missing resource", HolderScene(R"({"spawn": "Prefabs/Nothing"})"), "/objects/0/components/0/fields/spawn",
     "template \"Prefabs/Nothing\" could not be read: resources/Prefabs/Nothing.json: no such file"},
    {"resource name leaving the folder", HolderScene(R"({"spawn": "../scenes/A"})"),
     "/objects/0/components/0/fields/spawn",
     "template name \"../scenes/A\" is refused: '.' and '..' are not allowed"},
    {"unknown enum member", HolderScene(R"({"mood": "HAPPY"})"), "/objects/0/components/0/fields/mood",
     "expected a Mood name (one of CALM, ANGRY), got the string \"HAPPY\""},
    {"unknown field of a record", HolderScene(R"({"Records": [{"FlagNum": 1}]})"),
     "/objects/0/components/0/fields/Records/0/FlagNum", "unknown field \"FlagNum\" of Record"},
    {"layer out of range", R"({"objects": [{"layer": 32}]})", "/objects/0/layer",
     "expected a layer 0..31, got the number 32"},
    {"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})", "/objects/1/id",
     "the id \"a\" is already used at /objects/0/id"},
    {"base type as a component", R"({"objects": [{"components": [{"type": "BaseLogic"}]}]})",
     "/objects/0/components/0/type",
     "BaseLogic is a base type and cannot be created; use a component type derived from it"},
    {"unknown object key", R"({"objects": [{"nmae": "A"}]})", "/objects/0/nmae",
     "unknown key \"nmae\" of an object (did you mean \"name\"?)"},
    // Hostile files: refused with a problem, never a crash or a silent loss.
    {"a second objects list", R"({"objects": [{"name": "A"}, {"name": "B"}], "objects": []})", "/objects",
     "this key appears twice in its object; the later value would hide the earlier"},
    {"a field given twice", HolderScene(R"({"text": "a", "text": "b"})"), "/objects/0/components/0/fields/text",
     "this key appears twice in its object; the later value would hide the earlier"},
    {"a number beyond any double", HolderScene(R"({"offset": [1e400, 0, 0]})"), "",
     "malformed JSON: number overflow parsing '1e400'..."},
    {"objects nested 17000 deep", NestedScene(17000), "",
     "malformed JSON: lists and objects nest deeper than 256 levels"},
    {"brackets nested 14000 deep", "{\"objects\": " + std::string(14000, '[') + std::string(14000, ']') + "}", "",
     "malformed JSON: lists and objects nest deeper than 256 levels"},
};

// The rows reuse the name Case, so each write replaces the file before it, and CheckScene has to
// read the new text rather than remember an earlier result.
TEST_F(ErrorsTest, EachKindOfBadContentIsOneProblemWithPointerAndExpectation) {
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.what);
    Write("scenes/Case.json", c.document);
    const std::vector<ContentProblem> problems = resources().CheckScene("Case");
    // This must stop the test on a mismatch, because the lines below index problems[0], which an
    // empty list does not have.
    ASSERT_EQ(problems.size(), 1u) << platform::JoinProblems(problems);
    EXPECT_EQ(problems[0].file, "scenes/Case.json");
    EXPECT_EQ(problems[0].pointer, c.pointer);
    const std::string expected = c.message;
    // The ending "..." is cut off and the same length of the real message compared, so "number
    // overflow parsing '1e400'..." ignores whatever the JSON library adds after the quoted number.
    // The size check keeps a bare "..." from becoming an empty prefix that matches anything.
    if (expected.size() > 3 && expected.ends_with("...")) {
      EXPECT_EQ(problems[0].message.substr(0, expected.size() - 3), expected.substr(0, expected.size() - 3));
    } else {
      EXPECT_EQ(problems[0].message, expected);
    }
  }
}

// The counterpart of the 17000-deep row: 100 objects make 202 JSON levels, which is under the
// limit of 256. Lowering the limit below that would refuse this scene.
TEST_F(ErrorsTest, ASceneAHundredObjectsDeepStillLoads) {
  Write("scenes/Deep.json", NestedScene(100));
  ASSERT_TRUE(world().LoadSceneNow("Deep"));
  EXPECT_EQ(world().ObjectCount(), 100u);
}

TEST_F(ErrorsTest, OnlyTheFirstDanglingReferencesGetAHint) {
  // Each hint costs a comparison with every id; thousands of hints would take seconds.
  std::string objects = R"([{"id": "target"})";
  // Four more than the limit, so the list holds references on both sides of it whatever value the
  // constant has.
  const size_t count = platform::ContentParser::kMaxSuggestedReferences + 4;
  // "targte" is "target" with its last two letters swapped, close enough to earn a hint. The
  // target object already opens the list, so each added object can start with a comma.
  for (size_t i = 0; i < count; ++i) {
    objects += R"(, {"components": [{"type": "Holder", "fields": {"Target": "targte"}}]})";
  }
  WriteScene("Dangling", objects + "]");
  const auto problems = resources().CheckScene("Dangling");
  // The limit applies to hints and not to problems: the last four references are still reported.
  ASSERT_EQ(problems.size(), count);
  for (size_t i = 0; i < count; ++i) {
    const bool hinted = problems[i].message.ends_with("(did you mean \"target\"?)");
    // Expects the hint on indexes below the limit and its absence from there on, so the hints must
    // go to the first problems in list order.
    EXPECT_EQ(hinted, i < platform::ContentParser::kMaxSuggestedReferences) << i;
  }
}

TEST_F(ErrorsTest, AllProblemsOfAFileAreListedAndNoSceneIsMade) {
  WriteScene("Before", R"([{"name": "Kept"}])");
  ASSERT_TRUE(world().LoadSceneNow("Before"));
  // Taken after the first load, so the check at the end compares against a world that really holds
  // a scene.
  const size_t objectsBefore = world().ObjectCount();

  // The first object has nothing wrong with it. It is there to show that the good part of a bad
  // file is not created either. The valid "text" between the bad fields must add no problem.
  WriteScene("Bad", R"([
    {"name": "Fine", "components": [{"type": "Part", "fields": {"value": 1}}]},
    {"name": "H", "components": [{"type": "Holder", "fields": {
      "Recrods": [], "count": "three", "text": "ok", "Target": "ghost"}}]}
  ])");
  const std::vector<ContentProblem> expected = {
      {"scenes/Bad.json", "/objects/1/components/0/fields/Recrods",
       "unknown field \"Recrods\" of Holder (did you mean \"Records\"?)"},
      {"scenes/Bad.json", "/objects/1/components/0/fields/count", "expected an integer 0..5, got the string \"three\""},
      {"scenes/Bad.json", "/objects/1/components/0/fields/Target",
       "dangling reference: no object or component has the id \"ghost\" in this file"},
  };
  // Vectors compare element by element, so this fixes the order of the problems as well as their
  // content.
  EXPECT_EQ(resources().CheckScene("Bad"), expected);

  auto loaded = world().LoadSceneNow("Bad");
  ASSERT_FALSE(loaded);
  // The load error is the joined form of the list that CheckScene gives, so checking a file and
  // loading it cannot drift apart unnoticed.
  EXPECT_EQ(loaded.Message(), platform::JoinProblems(expected));
  EXPECT_EQ(world().ActiveSceneName(), "Before");
  EXPECT_EQ(world().ObjectCount(), objectsBefore);
  EXPECT_NE(world().Find("Kept"), nullptr);
  EXPECT_EQ(world().Find("Fine"), nullptr);
}

TEST_F(ErrorsTest, FlagNumbersMustBeMinusOneToThirtyOne) {
  const struct {
    const char* value;
    // "3.0" is refused although its value is whole, because it is written as a floating-point
    // number. The last entry carries its own quotes and so reaches the parser as a JSON string.
    bool ok;
  } kValues[] = {{"-1", true}, {"0", true}, {"31", true}, {"32", false}, {"-2", false}, {"3.0", false}, {"\"3\"", false}};
  for (const auto& v : kValues) {
    SCOPED_TRACE(v.value);
    // The value goes in twice, as a single flag and as the second item of a list after a valid 0.
    // For 32 the document holds "EachFlag": 32, "EachFlags": [0, 32], which must give two
    // problems, the second at EachFlags/1.
    Write("scenes/Flags.json", HolderScene(std::string(R"({"Records": [{"EachFlag": )") + v.value +
                                           R"(, "EachFlags": [0, )" + v.value + "]}]}"));
    const auto problems = resources().CheckScene("Flags");
    if (v.ok) {
      EXPECT_TRUE(problems.empty()) << platform::JoinProblems(problems);
      continue;
    }
    ASSERT_EQ(problems.size(), 2u) << platform::JoinProblems(problems);
    EXPECT_EQ(problems[0].pointer, "/objects/0/components/0/fields/Records/0/EachFlag");
    EXPECT_EQ(problems[1].pointer, "/objects/0/components/0/fields/Records/0/EachFlags/1");
    EXPECT_NE(problems[0].message.find("expected a flag number -1..31"), std::string::npos);
  }
}

TEST_F(ErrorsTest, BaseClassReferencesTakeDerivedTypesAndRefuseOthers) {
  // Ends with a comma so that a holder can follow as object 3 in both scenes below. References may
  // name an object, such as "mover", or a component directly, such as "m2".
  const std::string logics = R"(
    {"id": "mover", "components": [{"type": "MoveLogic"}]},
    {"id": "both", "components": [{"type": "MoveLogic", "id": "m2"}, {"type": "WaitLogic", "id": "w2"}]},
    {"id": "odd", "components": [{"type": "Unrelated", "id": "un"}]},)";
  WriteScene("Good", "[" + logics + R"(
    {"name": "H", "components": [{"type": "Holder", "fields": {"logic": "mover", "logics": ["m2", "w2", "mover"]}}]}])");
  ASSERT_TRUE(world().LoadSceneNow("Good"));
  const Holder& h = *world().FindObjectOfType<Holder>();
  EXPECT_NE(h.logic.As<MoveLogic>().Get(), nullptr);
  ASSERT_EQ(h.logics.size(), 3u);
  EXPECT_NE(h.logics[1].As<WaitLogic>().Get(), nullptr);
  // An object id resolves to the one matching component on that object, so "mover" gives an equal
  // reference from the single field and from the list.
  EXPECT_EQ(h.logics[2], h.logic);

  // Three ways to miss: "un" names a component of another type, "odd" an object without a matching
  // component, and "both" an object with two, where picking either would be a guess.
  WriteScene("Bad", "[" + logics + R"(
    {"components": [{"type": "Holder", "fields": {"logic": "un", "logics": ["odd", "both"]}}]}])");
  const auto problems = resources().CheckScene("Bad");
  ASSERT_EQ(problems.size(), 3u) << platform::JoinProblems(problems);
  EXPECT_EQ(problems[0].pointer, "/objects/3/components/0/fields/logic");
  EXPECT_EQ(problems[0].message, "\"un\" is a Unrelated; expected a reference to a BaseLogic");
  EXPECT_EQ(problems[1].pointer, "/objects/3/components/0/fields/logics/0");
  EXPECT_EQ(problems[1].message,
            "object \"odd\" has no BaseLogic component (it has Transform, Unrelated); expected a reference to a BaseLogic");
  EXPECT_EQ(problems[2].pointer, "/objects/3/components/0/fields/logics/1");
  EXPECT_EQ(problems[2].message, "object \"both\" has 2 BaseLogic components; give the one you mean an \"id\" and refer to that");
}

}  // namespace
}  // namespace content_test
