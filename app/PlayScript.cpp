/*
 * Reads play scripts from JSON and runs them against a World, standing in for a player.
 * ParsePlayScript checks every step up front through Reader and gathers the problems, so the
 * running code can read the values without testing their types again. PlayRun then goes through
 * the steps in order: Advance begins or continues the current step, feeds input into the World's
 * services and runs at most one frame per call. Expect steps go through Check, which returns an
 * empty string when the expectation holds and otherwise says what was found. RunPlayScript drives
 * a whole run in one go, while a caller that must show each frame can call Advance itself.
 */
#include "app/PlayScript.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/BodyExpectations.h"
#include "platform/attribution/AttributionService.h"
#include "platform/content/JsonText.h"
#include "platform/graphics/TextMesh.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"
#include "platform/input/KeyMap.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerGestures.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "stage/IngameManager.h"
#include "stage/ItemObject.h"

namespace app {

using nlohmann::json;
using platform::MakeError;
using platform::Result;

namespace {

// ------------------------------------------------------------------------------------------
// Reading

const char* kExpectKeys[] = {"status", "flag",   "set",     "flags", "stage",  "slot",   "item",
                             "log",    "visible", "exists", "is",   "text",   "setting", "equals", "atLeast"};

// What an image looks like: `opacity` (the object at the path) with `alpha`, the opacity it is
// drawn with (its colour's alpha times its groups'), within 0.01.
const char* kLookExpectKeys[] = {"opacity", "alpha"};

// An empty string means the shape is fine. Comparing the two contains() results catches either key
// standing alone, so CheckLook may read `alpha` as soon as it has seen `opacity`.
std::string CheckLookShape(const json& expect) {
  if (expect.contains("opacity") && !expect["opacity"].is_string()) return "'opacity' needs an object path";
  if (expect.contains("alpha") && !expect["alpha"].is_number()) return "'alpha' needs a number 0..1";
  if (expect.contains("opacity") != expect.contains("alpha")) return "'opacity' and 'alpha' go together";
  return {};
}

// Returns the first fault, or an empty string. Each key is checked by itself for name and type,
// then the keys are checked as a group. Check and its helpers call get<T>() without testing types,
// so a new key needs its type check here as well as its handling there.
std::string CheckExpectShape(const json& expect) {
  if (auto look = CheckLookShape(expect); !look.empty()) return look;
  for (const auto& [key, value] : expect.items()) {
    // A key may come from any of three sources: the stage, text and setting keys, the body
    // expectations, or the look keys. An unknown key is an error because Check passes over keys it
    // has no branch for, and a misspelt expectation would seem to hold.
    bool known = false;
    for (const char* k : kExpectKeys) known = known || key == k;
    known = known || IsBodyExpectationKey(key);
    for (const char* k : kLookExpectKeys) known = known || key == k;
    if (!known) return "unknown expectation '" + key + "'";
    const bool stringKey = key == "status" || key == "log" || key == "visible" || key == "exists" || key == "text" ||
                           key == "setting";
    const bool intKey = key == "flag" || key == "flags" || key == "stage" || key == "slot";
    if (stringKey && !value.is_string()) return "'" + key + "' needs a string";
    if (intKey && !value.is_number_integer()) return "'" + key + "' needs a whole number";
    if ((key == "set" || key == "is") && !value.is_boolean()) return "'" + key + "' needs true or false";
    // Null is a value of its own here: it asks for an empty slot.
    if (key == "item" && !value.is_null() && !value.is_number_integer()) return "'item' needs an item id or null";
    if (key == "equals" && !value.is_string() && !value.is_number()) return "'equals' needs a text or a number";
    if (key == "atLeast" && !value.is_number()) return "'atLeast' needs a number";
  }
  // `equals` and `atLeast` only say what to compare with, so something must supply the value.
  // {"setting": "best", "atLeast": 100} is accepted, {"atLeast": 100} alone is not.
  if ((expect.contains("equals") || expect.contains("atLeast")) && !expect.contains("text") && !expect.contains("setting")) {
    return "'equals' and 'atLeast' go with 'text' or 'setting'";
  }
  if (expect.contains("text") && expect.contains("atLeast")) return "'atLeast' goes with 'setting' only";
  if (expect.contains("text") && !expect.contains("equals") && !expect.contains("setting")) {
    return "'text' needs 'equals' (the text) or 'setting' (a stored value it shows)";
  }
  return CheckBodyExpectationShape(expect);
}


// ------------------------------------------------------------------------------------------
// Bounds of a step's numbers and names. A script stands for a player's session: a wait of
// more than an hour, or a whole number beyond these, is a typing mistake that would run the
// program until it is killed (or wrap round to a tiny value).

constexpr double kMaxSeconds = 3600.0;
constexpr int64_t kMaxFrames = 216000;  // an hour at 60 frames a second
constexpr int64_t kMaxDragSteps = 10000;

/// Seconds 0..kMaxSeconds, or why not.
std::optional<std::string> CheckSeconds(const json& v) {
  // Both ends are allowed: 3600 passes, 3600.5 does not. The range is tested as a negated "inside"
  // so that a NaN, for which every comparison is false, would be refused as well.
  if (!v.is_number() || !(v.get<double>() >= 0.0 && v.get<double>() <= kMaxSeconds)) {
    return "expected seconds 0.." + std::to_string(static_cast<int>(kMaxSeconds)) + ", got " + v.dump();
  }
  return std::nullopt;
}

/// A whole number min..max, read without wrapping, or why not.
std::optional<std::string> CheckWholeNumber(const json& v, int64_t min, int64_t max, const char* what) {
  // The JSON library keeps large whole numbers as unsigned, so those are compared with the maximum
  // as uint64_t. Read as int64_t, 18446744073709551615 would turn into -1 and slip under the
  // maximum.
  const bool fits = v.is_number_integer() &&
                    (v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(max)
                                            : v.get<int64_t>() >= min && v.get<int64_t>() <= max);
  if (!fits) return std::string("expected ") + what + " " + std::to_string(min) + ".." + std::to_string(max) + ", got " + v.dump();
  return std::nullopt;
}

/// The whole numbers of an expectation fit the 32 bits they are compared with.
std::optional<std::string> CheckExpectNumbers(const json& expect) {
  // Strings, booleans, null and fractions are passed over, as their types are checked elsewhere.
  // 2147483647 passes and 2147483648 is refused, because get<int>() in Check would not keep its
  // value.
  for (const auto& [key, value] : expect.items()) {
    if (!value.is_number_integer()) continue;
    if (auto bad = CheckWholeNumber(value, INT32_MIN, INT32_MAX, "a whole number")) return "'" + key + "': " + *bad;
  }
  return std::nullopt;
}

/// A button Input knows, or why not (a misspelt button would press nothing, silently).
std::optional<std::string> CheckButtonName(const std::string& name) {
  for (std::string_view known : platform::kVirtualButtonNames) {
    if (name == known) return std::nullopt;
  }
  // Reached only when no name matched. The message lists the known names, so the script can be
  // corrected from the error alone.
  std::string all;
  for (std::string_view known : platform::kVirtualButtonNames) all += (all.empty() ? "" : ", ") + std::string(known);
  return "unknown button '" + name + "' (known: " + all + ")";
}

// The order decides which two names are reported when a step has several actions. A new action
// needs an entry here, a mention in the "expected one of" message and its own branch in ReadStep,
// whose last branch takes whatever is left for an `expect`.
constexpr const char* kActions[] = {"tap", "drag", "touch", "wait", "waitFrames", "button", "key", "type", "submit", "stick", "expect"};

// Collects problems instead of stopping at the first, so one reading of a script reports faults in
// all its steps. ParsePlayScript refuses the script if the list is not empty, so a step left half
// read never reaches a run.
struct Reader {
  std::string file;
  std::vector<std::string> problems;

  // Returns nothing, so `return Fail(...)` in ReadStep both reports and leaves. A message reads
  // like "file.json:/steps/3/wait: expected ...", with a JSON pointer to the place.
  void Fail(const std::string& pointer, const std::string& what) {
    problems.push_back(file + ":" + pointer + ": " + what);
  }

  // Fills either `path` or `point`, and reports the problem itself on failure, so callers only
  // have to stop. A path is not looked up here: the object may not exist until the script has run
  // for a while, so ScreenPoint resolves it when the step begins.
  bool ReadTarget(const json& j, const std::string& pointer, ScreenTarget& out) {
    if (j.is_string()) {
      out.path = j.get<std::string>();
      return true;
    }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
      out.point = platform::Vec2(j[0].get<float>(), j[1].get<float>());
      return true;
    }
    Fail(pointer, "expected an object path (\"Main/Canvas/Start\") or a screen point [x, y]");
    return false;
  }

  // Finds the one action of the step, checks its value and appends a PlayStep. Most problems end
  // the reading of this step only, and the caller goes on with the next.
  void ReadStep(const json& j, size_t index, const std::string& pointer, PlayScript& script) {
    if (!j.is_object()) return Fail(pointer, "expected a step object");
    PlayStep step;
    // Labels count from one while pointers count from zero: the first step is "step 1" at
    // /steps/0.
    step.label = "step " + std::to_string(index + 1);
    if (j.contains("label")) {
      if (!j["label"].is_string()) return Fail(pointer + "/label", "expected a string");
      step.label += " (" + j["label"].get<std::string>() + ")";
    }
    // Problems of the step's values name the step too, as a failed run would.
    const auto StepFail = [&](const std::string& at, const std::string& what) { this->Fail(at, what + "; in " + step.label); };
    std::string action;
    // The whole list is searched even after a match, because a second action makes the step
    // ambiguous: the order of the two would be lost, as a JSON object is not a sequence.
    for (const char* a : kActions) {
      if (!j.contains(a)) continue;
      if (!action.empty()) return StepFail(pointer, "a step has one action; found both '" + action + "' and '" + a + "'");
      action = a;
    }
    // Unknown keys are reported without leaving, so several show up together. A misspelt action
    // such as "tpa" gives two problems, the unknown key and the missing action.
    for (const auto& [key, value] : j.items()) {
      const bool known = key == "label" || key == "within" || key == "down" || key == action;
      if (!known) StepFail(pointer + "/" + key, "unknown key '" + key + "'");
    }
    if (action.empty()) {
      return StepFail(pointer, "expected one of tap, drag, touch, wait, waitFrames, button, key, type, submit, stick, expect");
    }
    const json& v = j[action];
    const std::string at = pointer + "/" + action;
    if (action == "tap") {
      step.kind = PlayStep::Kind::Tap;
      if (!ReadTarget(v, at, step.target)) return;
    } else if (action == "drag") {
      step.kind = PlayStep::Kind::Drag;
      if (!v.is_object() || !v.contains("from") || !v.contains("to")) {
        return StepFail(at, "expected {\"from\": target, \"to\": target, \"steps\": n}");
      }
      // A bad `from` ends the test, so `to` is read only once `from` is good.
      if (!ReadTarget(v["from"], at + "/from", step.target) || !ReadTarget(v["to"], at + "/to", step.dragTo)) return;
      if (v.contains("steps")) {
        if (auto bad = CheckWholeNumber(v["steps"], 1, kMaxDragSteps, "a number of steps")) return StepFail(at + "/steps", *bad);
        step.dragSteps = v["steps"].get<int>();
      }
    } else if (action == "touch") {
      step.kind = PlayStep::Kind::Touch;
      // `false` lifts the held finger and needs no place, since the run remembers where the finger
      // is. Any other value must be a target, so `true` is reported as a bad one.
      if (v.is_boolean() && !v.get<bool>()) {
        step.down = false;
      } else if (!ReadTarget(v, at, step.target)) {
        return;
      }
    } else if (action == "wait") {
      step.kind = PlayStep::Kind::Wait;
      if (auto bad = CheckSeconds(v)) return StepFail(at, *bad);
      step.seconds = v.get<double>();
    } else if (action == "waitFrames") {
      step.kind = PlayStep::Kind::WaitFrames;
      if (auto bad = CheckWholeNumber(v, 0, kMaxFrames, "a number of frames")) return StepFail(at, *bad);
      step.frames = v.get<int>();
    } else if (action == "button" || action == "key") {
      step.kind = action == "button" ? PlayStep::Kind::Button : PlayStep::Kind::Key;
      if (!v.is_string()) return StepFail(at, "expected a name");
      step.name = v.get<std::string>();
      // Checked here because the run dereferences the result of KeyFromName without testing it.
      if (step.kind == PlayStep::Kind::Key && !platform::KeyFromName(step.name)) {
        return StepFail(at, "unknown key '" + step.name + "'");
      }
      if (step.kind == PlayStep::Kind::Button) {
        if (auto bad = CheckButtonName(step.name)) return StepFail(at, *bad);
      }
      // With `down` the step sends just a press or just a release, so holding a key over several
      // steps takes two of them. Without it the step is a full press and release.
      if (j.contains("down")) {
        if (!j["down"].is_boolean()) return StepFail(pointer + "/down", "expected true (press) or false (release)");
        step.down = j["down"].get<bool>();
      } else {
        step.tapButton = true;
      }
    } else if (action == "type") {
      step.kind = PlayStep::Kind::Type;
      if (!v.is_string()) return StepFail(at, "expected the text to type");
      step.name = v.get<std::string>();
    } else if (action == "submit") {
      step.kind = PlayStep::Kind::Submit;
    } else if (action == "stick") {
      step.kind = PlayStep::Kind::Stick;
      const bool ok = v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
                      std::abs(v[0].get<double>()) <= 1.0 && std::abs(v[1].get<double>()) <= 1.0;
      if (!ok) return StepFail(at, "expected the move input [x, y], each -1..1");
      step.stick = platform::Vec2(v[0].get<float>(), v[1].get<float>());
    } else {
      step.kind = PlayStep::Kind::Expect;
      // An empty object is refused because Check would find nothing wrong with it and the step
      // would pass without testing anything.
      if (!v.is_object() || v.empty()) return StepFail(at, "expected an expectation object");
      // The shape is checked before the number ranges, and both before the object is copied into
      // the step, as Check relies on both.
      if (auto shape = CheckExpectShape(v); !shape.empty()) return StepFail(at, shape);
      if (auto bad = CheckExpectNumbers(v)) return StepFail(at, *bad);
      step.expect = v;
    }
    // Tested after the action is read, since only then is the kind known. The limit goes into
    // `seconds`, the field a wait uses for its length.
    if (j.contains("within")) {
      if (step.kind != PlayStep::Kind::Expect) return StepFail(pointer + "/within", "'within' goes on an expect step");
      if (auto bad = CheckSeconds(j["within"])) return StepFail(pointer + "/within", *bad);
      step.seconds = j["within"].get<double>();
    }
    script.steps.push_back(std::move(step));
  }
};

// ------------------------------------------------------------------------------------------
// Running

Result<platform::Vec2> ScreenPoint(platform::World& world, const ScreenTarget& target) {
  // A screen point is used as given. A path must lead to an active object, so a script fails on a
  // hidden button instead of tapping the place where it would be.
  if (target.point) return *target.point;
  platform::GameObject* object = FindByPath(world, target.path);
  if (!object) return MakeError("no object at '" + target.path + "'");
  if (!object->ActiveInHierarchy()) return MakeError("'" + target.path + "' is hidden");
  return platform::ui::ScreenCenter(*object);
}

// ------------------------------------------------------------------------------------------
// Secrets. The attribution key is a setting, and no message ever shows it: a failed
// expectation on it says so without the value, whoever wrote the script.

bool IsSecretSetting(const json& expect) {
  const auto it = expect.find("setting");
  return it != expect.end() && it->is_string() && *it == platform::AttributionService::kSettingsKey;
}

constexpr const char* kHidden = "(not shown: the attribution key)";

/// The expectation as a message shows it: the wanted value of a secret setting is hidden.
std::string Describe(const json& expect) {
  if (!IsSecretSetting(expect)) return expect.dump();
  // Works on a copy, because the step keeps the real value for its comparisons.
  json shown = expect;
  if (shown.contains("equals")) shown["equals"] = kHidden;
  return shown.dump();
}

// The text an object shows: a UI text, an input field's text or a 3D text label.
std::optional<std::string> ShownText(platform::GameObject& object) {
  // The first component found decides, in this order, when an object has more than one of them.
  if (const auto* text = object.GetComponent<platform::ui::Text>()) return text->GetText();
  if (const auto* field = object.GetComponent<platform::ui::InputField>()) return field->GetText();
  if (const auto* label = object.GetComponent<platform::TextMesh>()) return label->Text();
  return std::nullopt;
}

// A stored setting as the game would show it: integers and floats in decimal, strings as they are.
// The store answers with the fallback for a key of another type, so two fallbacks tell the type.
std::optional<std::string> SettingText(platform::World& world, const std::string& key) {
  const auto& settings = world.Service<platform::SettingsStore>();
  // Tested first, because an absent key would answer with fallbacks below and be taken for a
  // float.
  if (!settings.HasKey(key)) return std::nullopt;
  // A stored "x" answers "x" to both calls, so they agree and it is a string. A stored 5 answers
  // "a" and then "b", so the integer test comes next, where it answers 5 twice. What fails both is
  // a float.
  if (settings.GetString(key, "a") == settings.GetString(key, "b")) return settings.GetString(key);
  if (settings.GetInt(key, 0) == settings.GetInt(key, 1)) return std::to_string(settings.GetInt(key));
  // Written by the JSON library, which keeps a whole float apart from an integer: 3 as a float
  // gives "3.0". ValueText writes an expected 3.0 the same way, but an expected 3 as "3".
  return json(settings.GetFloat(key)).dump();
}

// A stored number; strings are not numbers.
std::optional<double> SettingNumber(platform::World& world, const std::string& key) {
  // The same two-fallback test as in SettingText. An absent key or a string returns the fallbacks,
  // which differ in both tests, and so gives no number.
  const auto& settings = world.Service<platform::SettingsStore>();
  if (settings.GetInt(key, 0) == settings.GetInt(key, 1)) return settings.GetInt(key);
  if (settings.GetFloat(key, 0.0f) == settings.GetFloat(key, 1.0f)) return settings.GetFloat(key);
  return std::nullopt;
}

// Takes a string without its JSON quotes, so both "1200" and 1200 can be compared with a shown
// "1200".
std::string ValueText(const json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// The "text" and "setting" expectations; empty when they hold.
std::string CheckTextAndSetting(platform::World& world, const json& expect) {
  // With `text`, a `setting` is where the wanted text comes from, not a second thing to check: the
  // object must show what the store holds. This branch returns on its own, so the code below
  // handles settings without `text`.
  if (expect.contains("text")) {
    const std::string path = expect["text"].get<std::string>();
    platform::GameObject* object = FindByPath(world, path);
    if (!object) return "no object at '" + path + "'";
    const auto shown = ShownText(*object);
    if (!shown) return "'" + path + "' shows no text";
    std::string wanted;
    if (expect.contains("setting")) {
      const auto stored = SettingText(world, expect["setting"].get<std::string>());
      if (!stored) return "setting '" + expect["setting"].get<std::string>() + "' is not stored";
      wanted = *stored;
    } else {
      wanted = ValueText(expect["equals"]);
    }
    if (*shown != wanted) {
      if (IsSecretSetting(expect)) return "'" + path + "' does not show the setting " + kHidden;
      return "'" + path + "' shows \"" + *shown + "\", not \"" + wanted + "\"";
    }
    return {};
  }
  if (expect.contains("setting")) {
    const std::string key = expect["setting"].get<std::string>();
    const auto stored = SettingText(world, key);
    if (!stored) return "setting '" + key + "' is not stored";
    const std::string is = "setting '" + key + "' is " + (IsSecretSetting(expect) ? std::string(kHidden) : *stored);
    // `equals` compares texts and `atLeast` compares numbers. When both are given, both must hold.
    // A stored string fails `atLeast` even if it looks like a number.
    if (expect.contains("equals") && *stored != ValueText(expect["equals"])) return is;
    if (expect.contains("atLeast")) {
      const auto number = SettingNumber(world, key);
      if (!number || *number < expect["atLeast"].get<double>()) return is;
    }
  }
  return {};
}

// The "opacity" expectation; empty when it holds.
std::string CheckLook(platform::World& world, const json& expect) {
  if (!expect.contains("opacity")) return {};
  const std::string path = expect["opacity"].get<std::string>();
  platform::GameObject* object = FindByPath(world, path);
  if (!object) return "no object at '" + path + "'";
  const auto* image = object->GetComponent<platform::ui::Image>();
  if (!image) return "'" + path + "' has no image";
  // The colour's alpha and the groups' alpha multiply: 0.8 under a group of 0.5 is drawn at 0.4.
  // An expected 0.4 then holds, and 0.42 does not, being 0.02 away.
  const float alpha = image->GetColor().a * platform::ui::CanvasGroup::AlphaAt(*object);
  if (std::abs(alpha - expect["alpha"].get<float>()) > 0.01f) {
    std::ostringstream found;
    found << "'" << path << "' is drawn at opacity " << alpha;
    return found.str();
  }
  return {};
}

// Check one expectation now: empty when it holds, else what was found.
std::string Check(platform::World& world, const json& expect) {
  // All parts of an expectation must hold, and the first that does not gives the message. Nothing
  // is changed in the World, so an expect step can call this again after each frame.
  if (auto look = CheckLook(world, expect); !look.empty()) return look;
  // Looked up only for the stage kinds: the search visits every component of the scene, and
  // a body expectation with `within` is checked every frame.
  game::IngameManager* manager = nullptr;
  // Finds the manager on first use and keeps it for the rest of this call, so several stage keys
  // cost one search. The pointer is not kept between calls, as a scene change may replace the
  // object.
  auto needManager = [&]() -> std::string {
    if (!manager) manager = world.FindObjectOfType<game::IngameManager>(true);
    return manager ? "" : "no stage state in the scene";
  };
  // Keys such as `set`, `item` and `is` have no branch of their own: they are read by the key they
  // go with, or by the checks after the loop.
  for (const auto& [key, value] : expect.items()) {
    if (key == "status") {
      if (auto e = needManager(); !e.empty()) return e;
      const std::string now = game::IngameManager::ToString(manager->Status.Value());
      if (now != value.get<std::string>()) return "status is " + now;
    } else if (key == "flag") {
      if (auto e = needManager(); !e.empty()) return e;
      // Without `set` the flag is expected to be set.
      const bool wanted = !expect.contains("set") || expect["set"].get<bool>();
      if (manager->IsFlagSet(value.get<int>()) != wanted) {
        return "flag " + std::to_string(value.get<int>()) + (wanted ? " is not set" : " is set");
      }
    } else if (key == "flags") {
      if (auto e = needManager(); !e.empty()) return e;
      if (manager->Flags().Value() != value.get<int>()) return "flags are " + std::to_string(manager->Flags().Value());
    } else if (key == "stage") {
      if (auto e = needManager(); !e.empty()) return e;
      if (manager->CurrentStageId().Value() != value.get<int>()) {
        return "stage is " + std::to_string(manager->CurrentStageId().Value());
      }
    } else if (key == "slot") {
      if (auto e = needManager(); !e.empty()) return e;
      const int slot = value.get<int>();
      const auto& slots = manager->GetItemList();
      // Slots count from zero, and the index is tested before the list is read: with 4 slots, 3 is
      // the last one and 4 is reported.
      if (slot < 0 || slot >= static_cast<int>(slots.Count())) return "there is no slot " + std::to_string(slot);
      const game::ItemObject* item = slots[static_cast<size_t>(slot)].Get();
      // A missing `item` counts as null, so {"slot": 0} alone expects slot 0 to be empty.
      const json wanted = expect.contains("item") ? expect["item"] : json(nullptr);
      if (wanted.is_null() && item) return "slot " + std::to_string(slot) + " holds item " + std::to_string(item->Id());
      if (!wanted.is_null() && (!item || item->Id() != wanted.get<int>())) {
        return "slot " + std::to_string(slot) + (item ? " holds item " + std::to_string(item->Id()) : " is empty");
      }
    } else if (key == "log") {
      if (!world.GetLog().Contains(value.get<std::string>())) return "no log line contains it";
    } else if (key == "visible" || key == "exists") {
      platform::GameObject* object = FindByPath(world, value.get<std::string>());
      // Without `is` the answer must be yes. `visible` with `is` false also holds when there is no
      // such object, whereas `exists` looks only at presence and finds hidden objects too.
      const bool wanted = !expect.contains("is") || expect["is"].get<bool>();
      const bool now = key == "exists" ? object != nullptr : (object && object->ActiveInHierarchy());
      if (now != wanted) return value.get<std::string>() + (now ? " is " : " is not ") + (key == "exists" ? "there" : "visible");
    }
  }
  if (auto why = CheckBodyExpectation(world, expect); !why.empty()) return why;
  return CheckTextAndSetting(world, expect);
}

}  // namespace

// Text that is not JSON, or not an object, is refused at once. Beyond that all problems are
// gathered and returned as one message, a line each. `fileName` is only used to name the script in
// messages, so the text may come from anywhere.
Result<PlayScript> ParsePlayScript(const std::string& text, const std::string& fileName) {
  auto read = platform::ReadJsonDocument<json>(text);
  if (!read) return MakeError(fileName + ": " + read.Message());
  const json& doc = read.Value();
  Reader reader{fileName, {}};
  PlayScript script;
  script.file = fileName;
  if (!doc.is_object()) return MakeError(fileName + ": expected an object with \"steps\"");
  // `description` is accepted as a note for readers and is not used.
  for (const auto& [key, value] : doc.items()) {
    if (key != "scene" && key != "stage" && key != "steps" && key != "description") {
      reader.Fail("/" + key, "unknown key '" + key + "'");
    }
  }
  if (doc.contains("stage")) {
    if (!doc["stage"].is_number_integer() || doc["stage"].get<int>() < 1) {
      reader.Fail("/stage", "expected a stage number >= 1");
    } else {
      script.stage = doc["stage"].get<int>();
    }
  }
  if (doc.contains("scene")) {
    if (!doc["scene"].is_string()) {
      reader.Fail("/scene", "expected a scene name");
    } else {
      script.scene = doc["scene"].get<std::string>();
    }
  }
  if (!doc.contains("steps") || !doc["steps"].is_array()) {
    reader.Fail("/steps", "expected a list of steps");
  } else {
    for (size_t i = 0; i < doc["steps"].size(); ++i) {
      const std::string pointer = "/steps/" + std::to_string(i);
      reader.ReadStep(doc["steps"][i], i, pointer, script);
    }
  }
  // One problem is enough to refuse the whole script. Only a script without any is returned, so
  // its steps are complete and in the order of the file.
  if (!reader.problems.empty()) {
    std::string all;
    for (const auto& p : reader.problems) all += (all.empty() ? "" : "\n") + p;
    return MakeError(all);
  }
  return script;
}

Result<PlayScript> LoadPlayScript(const std::filesystem::path& file) {
  // Read as binary so the bytes reach the parser unchanged on every platform.
  std::ifstream in(file, std::ios::binary);
  if (!in) return MakeError("cannot open play script '" + file.string() + "'");
  std::ostringstream text;
  text << in.rdbuf();
  return ParsePlayScript(text.str(), file.string());
}

// The part before the first slash must equal a root's name and the rest is searched below that
// root: "Main/Canvas/Start" looks for "Canvas/Start" under "Main". If that root lacks it, the
// search goes on, as several roots may share a name. Roots about to be destroyed are skipped.
// Returns null when nothing matches.
platform::GameObject* FindByPath(platform::World& world, std::string_view path) {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (platform::Transform* root : world.Roots()) {
    platform::GameObject& go = root->GetGameObject();
    if (go.Name() != head || go.IsDestroyRequested()) continue;
    if (slash == std::string_view::npos) return &go;
    if (platform::Transform* t = root->Find(path.substr(slash + 1))) return &t->GetGameObject();
  }
  return nullptr;
}

// Needs a loaded scene that holds the manager. PlayRun calls it before its first frame, so that
// frame already runs with the chosen stage.
Result<void> StartOnStage(platform::World& world, int stage) {
  auto* manager = world.FindObjectOfType<game::IngameManager>(true);
  if (!manager) return MakeError("no stage state in the scene to start stage " + std::to_string(stage) + " on");
  manager->CurrentStageId().SetValue(stage);
  return {};
}

// Keeps pointers to the World and the script, so both must outlive the run.
PlayRun::PlayRun(platform::World& world, const PlayScript& script, float frameSeconds)
    : m_world(&world), m_script(&script), m_frameSeconds(frameSeconds) {}

// True means exactly one frame was run and there is more to ask for; false means the run is over,
// by success or failure. Steps that need no frame, such as an expectation that holds at once, are
// passed within the same call, so the next step begins before another frame runs.
bool PlayRun::Advance() {
  if (!m_started) {
    m_started = true;
    // A failure here names the script but no step, since none has begun.
    if (m_script->stage > 0) {
      if (auto started = StartOnStage(*m_world, m_script->stage); !started) {
        m_failure = m_script->file + ": " + started.Message();
        return false;
      }
    }
    // The log keeps only its latest lines; the lines the script looks for are watched from the
    // start, so a long run still finds them.
    for (const PlayStep& step : m_script->steps) {
      if (step.kind == PlayStep::Kind::Expect && step.expect.contains("log")) {
        m_world->GetLog().Watch(step.expect["log"].get<std::string>());
      }
    }
  }
  while (!Finished()) {
    if (m_stepBegun) {
      if (ContinueStep()) return true;
    } else {
      // Set before the call because BeginStep may end the step, which clears it again. Set
      // afterwards, it would mark the next step as begun, and that step's BeginStep would be
      // skipped.
      m_stepBegun = true;
      if (BeginStep()) return true;
    }
  }
  return false;
}

// Moves on to the next step. Fail reads the current index for its label, so a step must fail
// before it is ended, never after.
void PlayRun::EndStep() {
  m_stepBegun = false;
  ++m_index;
}

// Leaves the index on the failing step. Advance relies on Finished() to end its loop once a
// failure is recorded.
void PlayRun::Fail(const std::string& why) {
  const PlayStep& step = m_script->steps[m_index];
  m_failure = m_script->file + ": " + step.label + " failed: " + why;
}

// Returns true so that a step can end with `return StepFrame()`, which tells Advance that a frame
// has run.
bool PlayRun::StepFrame() {
  m_world->Step(m_frameSeconds);
  return true;
}

// Starts the current step and returns true if it ran a frame. Steps that send input do so first,
// then end, then run one frame, so the game handles the input before the next step begins. Waits
// and expectations only set their limit here and leave the rest to ContinueStep.
bool PlayRun::BeginStep() {
  platform::World& world = *m_world;
  const PlayStep& step = m_script->steps[m_index];
  auto& input = world.Service<platform::Input>();
  switch (step.kind) {
    case PlayStep::Kind::Tap: {
      auto point = ScreenPoint(world, step.target);
      if (!point) {
        Fail(point.Message());
        return false;
      }
      platform::ui::Tap(world, *point);
      EndStep();
      return StepFrame();
    }
    case PlayStep::Kind::Drag: {
      auto from = ScreenPoint(world, step.target);
      // The end point is looked up only when the start was found. Both are fixed before the drag
      // begins, so an object that moves during it is not followed.
      auto to = from ? ScreenPoint(world, step.dragTo) : from;
      if (!from || !to) {
        Fail(!from ? from.Message() : to.Message());
        return false;
      }
      platform::ui::Drag(world, *from, *to, step.dragSteps);
      EndStep();
      return StepFrame();
    }
    case PlayStep::Kind::Touch: {
      // A finger of its own, so taps and drags go on with another one while it is held (a
      // thumb on the on-screen stick while the other taps the jump button).
      auto& pointer = world.Service<platform::ui::PointerInput>();
      if (!step.down) {
        if (!m_touching) {
          Fail("no touch is held to lift");
          return false;
        }
        // Lifted where the finger last was, as the step itself gives no place.
        pointer.Up(m_touchAt, kTouchPointer);
        m_touching = false;
      } else {
        auto point = ScreenPoint(world, step.target);
        if (!point) {
          Fail(point.Message());
          return false;
        }
        // A second touch step while the finger is held moves it instead of pressing again, so a
        // series of touches makes a slow drag with a frame after each.
        if (m_touching) {
          pointer.Move(*point, kTouchPointer);
        } else {
          pointer.Down(*point, kTouchPointer);
        }
        m_touching = true;
        m_touchAt = *point;
      }
      EndStep();
      return StepFrame();
    }
    case PlayStep::Kind::Wait:
      // The small margin absorbs rounding in the summed frame times. If a one-second wait from 0
      // finds the clock at 0.9999999995, it ends there instead of running one more frame.
      m_until = world.GetTime().TimeSinceStart() + step.seconds - 1e-9;
      return ContinueStep();
    case PlayStep::Kind::WaitFrames:
      // Runs exactly this many frames. For 2, the first is run in this call and the second in the
      // next; the call after that finds 0 left and goes straight on to the following step.
      m_framesLeft = step.frames;
      return ContinueStep();
    case PlayStep::Kind::Button:
    case PlayStep::Kind::Key: {
      auto press = [&](bool down) {
        if (step.kind == PlayStep::Kind::Button) {
          input.InjectButton(step.name, down);
        } else {
          input.InjectKey(*platform::KeyFromName(step.name), down);
        }
      };
      // Press and release are both sent before the one frame that follows.
      if (step.tapButton) {
        press(true);
        press(false);
      } else {
        press(step.down);
      }
      EndStep();
      return StepFrame();
    }
    case PlayStep::Kind::Type:
      world.Service<platform::ui::TextInput>().Type(step.name);
      EndStep();
      return StepFrame();
    case PlayStep::Kind::Submit:
      world.Service<platform::ui::TextInput>().Submit();
      EndStep();
      return StepFrame();
    case PlayStep::Kind::Stick:
      // Held until the next stick step, like a thumb resting on the on-screen stick.
      input.SetAxis("Horizontal", step.stick.x);
      input.SetAxis("Vertical", step.stick.y);
      EndStep();
      return StepFrame();
    case PlayStep::Kind::Expect:
      // The limit counts from the moment the step begins. With 0 seconds the expectation is
      // checked once, and a failure is final without running a frame.
      m_until = world.GetTime().TimeSinceStart() + step.seconds;
      return ContinueStep();
  }
  return false;
}

// Runs one more frame for a step that is not done yet and returns true, or ends the step and
// returns false so that Advance takes the next one at once. A failed expectation also returns
// false, but without ending the step.
bool PlayRun::ContinueStep() {
  platform::World& world = *m_world;
  const PlayStep& step = m_script->steps[m_index];
  switch (step.kind) {
    case PlayStep::Kind::Wait:
      // The same end as World::StepSeconds: frames run while the clock is short of it.
      if (world.GetTime().TimeSinceStart() < m_until) return StepFrame();
      break;
    case PlayStep::Kind::WaitFrames:
      if (m_framesLeft > 0) {
        --m_framesLeft;
        return StepFrame();
      }
      break;
    case PlayStep::Kind::Expect: {
      // Checked before the time, so a condition that comes true in the last frame still passes.
      // With `within` 0.5 and frames of 0.25 seconds, the checks fall at 0, 0.25 and 0.5, and the
      // third one decides.
      const std::string why = Check(world, step.expect);
      if (why.empty()) break;
      if (world.GetTime().TimeSinceStart() < m_until) return StepFrame();
      Fail("expected " + Describe(step.expect) + ", but " + why);
      return false;
    }
    default:
      break;
  }
  EndStep();
  return false;
}

// Runs the script to its end without handing control back between frames. All the work is done by
// Advance, so the loop body is empty.
Result<void> RunPlayScript(platform::World& world, const PlayScript& script, float frameSeconds) {
  PlayRun run(world, script, frameSeconds);
  while (run.Advance()) {
  }
  if (run.Failed()) return MakeError(run.Failure());
  return {};
}

}  // namespace app
