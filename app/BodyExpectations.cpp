/*
 * Tests script expectations about characters and objects in two phases: a shape phase that judges
 * the JSON alone, and a check phase that compares it with the running world. Both walk the kKinds
 * table, whose rows pair a key with one function for each phase, while kModifiers says which extra
 * keys may accompany which kinds. The check functions read JSON values without testing their types
 * again, so CheckBodyExpectationShape has to accept an expectation before CheckBodyExpectation
 * runs it. Throughout, an empty string means success and other text is the message to report.
 */
#include "app/BodyExpectations.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <typeindex>

#include "app/PlayScript.h"
#include "character/Health.h"
#include "character/ThirdPersonAbility.h"
#include "character/ThirdPersonSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HumanoidRig.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/World.h"

namespace app {

using nlohmann::json;

namespace {

// Distance allowed around 'near' when the expectation gives no 'tolerance'.
constexpr float kDefaultTolerance = 0.5f;
// Slack for a plain number, so that a health of 99.995 still counts as 100. Bounds get no slack.
constexpr float kHealthEpsilon = 0.01f;
constexpr float kWeightEpsilon = 0.01f;

// ------------------------------------------------------------------------------------------
// Shapes: each kind checks its own value and the modifiers that go with it.

// 'near' and its 'tolerance', shared by the kinds that place a point.
std::string NearShape(const json& expect) {
  if (expect.contains("near")) {
    const json& near = expect["near"];
    // The size is settled before the loop indexes the array, and the loop stops at the first bad
    // entry.
    bool ok = near.is_array() && near.size() == 3;
    for (size_t i = 0; ok && i < 3; ++i) ok = near[i].is_number() || near[i].is_null();
    if (!ok) return "'near' needs [x, y, z] (a number, or null for any)";
  }
  if (expect.contains("tolerance")) {
    // The modifier table cannot catch this case: {"ikGoal": "LeftHand", "weight": 1, "tolerance":
    // 0.1} has an owner for 'tolerance' but no point to apply it to.
    if (!expect.contains("near")) return "'tolerance' goes with 'near'";
    if (!expect["tolerance"].is_number() || expect["tolerance"].get<double>() < 0) return "'tolerance' needs a distance >= 0";
  }
  return {};
}

// A number, or bounds {"atLeast": n, "atMost": n}.
bool IsNumberOrBounds(const json& value) {
  if (value.is_number()) return true;
  // An empty object is refused because, with no bound to break, it would hold for every value.
  if (!value.is_object() || value.empty()) return false;
  for (const auto& [key, bound] : value.items()) {
    if ((key != "atLeast" && key != "atMost") || !bound.is_number()) return false;
  }
  return true;
}

// Expects a value that IsNumberOrBounds accepted. Bounds are inclusive and exact: {"atLeast": 1,
// "atMost": 60} holds at 60 and fails at 60.01. A missing bound leaves that side open.
bool HoldsNumberOrBounds(const json& value, double now, double epsilon) {
  if (value.is_number()) return std::abs(now - value.get<double>()) <= epsilon;
  if (value.contains("atLeast") && now < value["atLeast"].get<double>()) return false;
  if (value.contains("atMost") && now > value["atMost"].get<double>()) return false;
  return true;
}

// At least one of the three conditions is required, since a path alone would only say that the
// object exists. They may also be combined, and then CheckPosition wants all of them to hold.
std::string PositionShape(const json& value, const json& expect) {
  if (!value.is_string()) return "'position' needs an object path";
  if (!expect.contains("near") && !expect.contains("above") && !expect.contains("below")) {
    return "'position' needs 'near' [x, y, z], 'above' or 'below' (a height)";
  }
  if (auto problem = NearShape(expect); !problem.empty()) return problem;
  for (const char* key : {"above", "below"}) {
    if (expect.contains(key) && !expect[key].is_number()) return std::string("'") + key + "' needs a height";
  }
  return {};
}

std::string AbilityShape(const json& value, const json&) {
  return value.is_string() || value.is_null() ? "" : "'ability' needs a type name, or null for none";
}

std::string StateShape(const json& value, const json& expect) {
  if (!value.is_string()) return "'state' needs a state name";
  if (expect.contains("layer")) {
    const json& layer = expect["layer"];
    // The integer test comes first, so get<int> is not called on another type. The upper limit
    // depends on the animator and is left to CheckState.
    if (!layer.is_string() && !(layer.is_number_integer() && layer.get<int>() >= 0)) {
      return "'layer' needs a layer index >= 0 or a layer name";
    }
  }
  return {};
}

std::string GroundedShape(const json& value, const json&) {
  return value.is_boolean() ? "" : "'grounded' needs true or false";
}

std::string HealthShape(const json& value, const json&) {
  if (IsNumberOrBounds(value)) return {};
  // A filled object was meant as bounds, so the message names the allowed keys; other values, the
  // empty object included, get the general message below.
  if (value.is_object() && !value.empty()) return "'health' bounds are 'atLeast' and 'atMost' numbers";
  return "'health' needs a number or {\"atLeast\": n, \"atMost\": n}";
}

// Indexed by the numeric value of AvatarIKGoal: the order must match that enum, and there must be
// a name for each of its kIKGoalCount goals.
constexpr const char* kGoalNames[] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};

// The match is exact and case-sensitive. An unknown name gives nullopt, which IkGoalShape turns
// into its message.
std::optional<platform::AvatarIKGoal> GoalFromName(const std::string& name) {
  for (int i = 0; i < platform::kIKGoalCount; ++i) {
    if (name == kGoalNames[i]) return static_cast<platform::AvatarIKGoal>(i);
  }
  return std::nullopt;
}

std::string IkGoalShape(const json& value, const json& expect) {
  if (!value.is_string() || !GoalFromName(value.get<std::string>())) {
    return "'ikGoal' needs LeftHand, RightHand, LeftFoot or RightFoot";
  }
  // Both place a point with 'near'; one expectation could not say whose it is.
  if (expect.contains("position")) return "'ikGoal' and 'position' each take their own 'near': put them in two steps";
  // Either condition is enough: 'weight' alone tests how strongly the goal pulls, wherever it is.
  if (!expect.contains("near") && !expect.contains("weight")) return "'ikGoal' needs 'near' [x, y, z] or 'weight'";
  if (expect.contains("weight") && !IsNumberOrBounds(expect["weight"])) {
    return "'weight' needs a number or {\"atLeast\": n, \"atMost\": n}";
  }
  return NearShape(expect);
}

// ------------------------------------------------------------------------------------------
// Checks

std::string Format(const platform::Vec3& v) {
  char text[96];
  std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return text;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f", value);
  return text;
}

// The character an expectation is about: "of", else the object tagged "Player".
platform::GameObject* Character(platform::World& world, const json& expect, std::string& why) {
  // Reads 'of' as a string without a test, which CheckBodyExpectationShape has already made. A
  // null result comes with the reason in `why`.
  if (expect.contains("of")) {
    const std::string path = expect["of"].get<std::string>();
    platform::GameObject* object = FindByPath(world, path);
    if (!object) why = "no object at '" + path + "'";
    return object;
  }
  platform::GameObject* player = world.FindWithTag("Player");
  if (!player) why = "no object tagged Player";
  return player;
}

// Finds the character, then the component of type T on it or below it. Both ways to fail return
// null and fill `why`, so callers can return `why` as their own result. `what` is the wording for
// the missing part.
template <class T>
T* CharacterPart(platform::World& world, const json& expect, const char* what, std::string& why) {
  platform::GameObject* character = Character(world, expect, why);
  if (!character) return nullptr;
  T* part = character->GetComponentInChildren<T>();
  if (!part) why = "'" + character->Name() + "' has no " + what;
  return part;
}

// Whether `at` is within 'tolerance' of 'near' (true without a 'near'). An axis given as null
// is not compared, so [null, 2.5, 6] is the line along x at that height and depth.
bool IsNear(const platform::Vec3& at, const json& expect) {
  if (!expect.contains("near")) return true;
  const json& near = expect["near"];
  // The tolerance is a straight-line distance over the compared axes, not a limit per axis. With
  // near [0, 0, 40] and tolerance 1, the point (0.6, 0, 40.6) is about 0.85 away and passes, while
  // (0.8, 0, 40.8) is about 1.13 away and fails.
  const float tolerance = expect.value("tolerance", kDefaultTolerance);
  float squared = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // A skipped axis adds nothing to the sum, so three nulls give distance 0 and always pass.
    if (near[static_cast<size_t>(i)].is_null()) continue;
    const float d = at[i] - near[static_cast<size_t>(i)].get<float>();
    squared += d * d;
  }
  return std::sqrt(squared) <= tolerance;
}

std::string CheckPosition(platform::World& world, const json& value, const json& expect) {
  const std::string path = value.get<std::string>();
  platform::GameObject* object = FindByPath(world, path);
  if (!object) return "no object at '" + path + "'";
  const platform::Vec3 at = object->GetTransform().Position();
  const std::string where = path + " is at " + Format(at);
  if (!IsNear(at, expect)) return where;
  // Both heights are strict: 'above' 3 fails at exactly 3. The comparison is written negated so
  // that a NaN height fails too.
  if (expect.contains("above") && !(at.y > expect["above"].get<float>())) return where;
  if (expect.contains("below") && !(at.y < expect["below"].get<float>())) return where;
  return {};
}

std::string CheckAbility(platform::World& world, const json& value, const json& expect) {
  std::string why;
  const auto* system = CharacterPart<game::ThirdPersonSystem>(world, expect, "character system", why);
  if (!system) return why;
  const std::string now = ActiveAbilityTypeName(world, *system);
  // Null becomes the same "-" that ActiveAbilityTypeName returns when no ability is active, so one
  // string comparison covers both cases.
  const std::string wanted = value.is_null() ? "-" : value.get<std::string>();
  return now == wanted ? "" : "the active ability is " + now;
}

std::string CheckState(platform::World& world, const json& value, const json& expect) {
  std::string why;
  const auto* animator = CharacterPart<platform::Animator>(world, expect, "animator", why);
  if (!animator) return why;
  int layer = 0;
  if (expect.contains("layer")) {
    const json& named = expect["layer"];
    layer = named.is_string() ? animator->GetLayerIndex(named.get<std::string>()) : named.get<int>();
    // Tested for names and numbers alike before the index is used to query the animator; the
    // message dumps the layer as the script wrote it.
    if (layer < 0 || layer >= animator->LayerCount()) return "the animator has no layer " + named.dump();
  }
  // IsName alone decides the result. The state name fetched below serves only the message.
  if (animator->GetCurrentAnimatorStateInfo(layer).IsName(value.get<std::string>())) return {};
  const std::string& now = animator->CurrentStateName(layer);
  return "layer " + std::to_string(layer) + " plays " + (now.empty() ? std::string("nothing") : now);
}

std::string CheckGrounded(platform::World& world, const json& value, const json& expect) {
  std::string why;
  const auto* system = CharacterPart<game::ThirdPersonSystem>(world, expect, "character system", why);
  if (!system) return why;
  // Compares for equality, so {"grounded": false} is a real expectation that the character is off
  // the ground.
  if (system->IsGrounded == value.get<bool>()) return {};
  return system->IsGrounded ? "it is grounded" : "it is not grounded";
}

std::string CheckHealth(platform::World& world, const json& value, const json& expect) {
  std::string why;
  const auto* health = CharacterPart<game::Health>(world, expect, "Health", why);
  if (!health) return why;
  const double now = health->HealthValue();
  // A plain number gets the epsilon, bounds do not; the message rounds to two decimals, so a value
  // just outside a bound can print as the bound itself.
  return HoldsNumberOrBounds(value, now, kHealthEpsilon) ? "" : "health is " + Number(now);
}

// Where the last inverse-kinematics pass put a hand or foot goal, and how strongly it pulls.
std::string CheckIkGoal(platform::World& world, const json& value, const json& expect) {
  std::string why;
  const auto* animator = CharacterPart<platform::Animator>(world, expect, "animator", why);
  if (!animator) return why;
  // The dereference relies on IkGoalShape having refused unknown goal names.
  const platform::AvatarIKGoal goal = *GoalFromName(value.get<std::string>());
  const platform::Vec3 at = animator->GetIKPosition(goal);
  const float weight = animator->GetIKPositionWeight(goal);
  // Without 'near', IsNear is true and the weight decides alone; with both, both must hold. The
  // message reports position and weight together, whichever of them failed.
  const bool holds = IsNear(at, expect) && (!expect.contains("weight") || HoldsNumberOrBounds(expect["weight"], weight, kWeightEpsilon));
  if (holds) return {};
  return "the " + value.get<std::string>() + " goal is at " + Format(at) + " with weight " + Number(weight);
}

// ------------------------------------------------------------------------------------------
// The table of kinds, and the modifiers that belong to them.

struct BodyKind {
  const char* key;
  // Judges the JSON without a world. `value` is what stands at `key`, and `expect` is the whole
  // expectation, passed along for its modifiers.
  std::string (*shape)(const json& value, const json& expect);
  // Runs against the current world and may assume that `shape` accepted the same JSON.
  std::string (*check)(platform::World& world, const json& value, const json& expect);
};

// A row here is enough for a kind to be recognised, shape-checked and run. The row order decides
// which failure is reported first when several kinds share an expectation.
constexpr BodyKind kKinds[] = {
    {"position", PositionShape, CheckPosition}, {"ability", AbilityShape, CheckAbility},
    {"state", StateShape, CheckState},          {"grounded", GroundedShape, CheckGrounded},
    {"health", HealthShape, CheckHealth},       {"ikGoal", IkGoalShape, CheckIkGoal},
};

struct Modifier {
  const char* key;
  // One of these kinds in the expectation is enough to permit the modifier.
  std::initializer_list<const char*> owners;
};

// A modifier a new kind uses must list that kind here, or the shape check refuses the combination.
// 'of' leaves out 'position', whose own value already names the object.
const Modifier kModifiers[] = {
    {"near", {"position", "ikGoal"}}, {"tolerance", {"position", "ikGoal"}}, {"above", {"position"}},
    {"below", {"position"}},          {"layer", {"state"}},                  {"weight", {"ikGoal"}},
    {"of", {"ability", "state", "grounded", "health", "ikGoal"}},
};

}  // namespace

// Looks the ability up by its dynamic type, so the name is that of the concrete class and not of
// ThirdPersonAbility. A type missing from the registry yields a placeholder text.
std::string ActiveAbilityTypeName(platform::World& world, const game::ThirdPersonSystem& system) {
  const game::ThirdPersonAbility* ability = system.ActiveAbility();
  if (!ability) return "-";
  const platform::ComponentType* type =
      world.Service<platform::ComponentRegistry>().Find(std::type_index(typeid(*ability)));
  return type ? type->Name() : std::string("(unregistered ability)");
}

bool IsBodyExpectationKey(std::string_view key) {
  for (const BodyKind& kind : kKinds) {
    if (key == kind.key) return true;
  }
  for (const Modifier& modifier : kModifiers) {
    if (key == modifier.key) return true;
  }
  return false;
}

// Modifiers are checked before kinds, so a misplaced one is named first: {"health": 100, "layer":
// 0} gives "'layer' goes with 'state'". An expectation without body keys passes.
std::string CheckBodyExpectationShape(const json& expect) {
  for (const Modifier& modifier : kModifiers) {
    if (!expect.contains(modifier.key)) continue;
    bool owned = false;
    std::string owners;
    for (const char* owner : modifier.owners) {
      owned = owned || expect.contains(owner);
      owners += std::string(owners.empty() ? "'" : ", '") + owner + "'";
    }
    if (!owned) return std::string("'") + modifier.key + "' goes with " + owners;
  }
  // Checked here once for all kinds, because no shape function looks at 'of' and Character reads
  // it as a string.
  if (expect.contains("of") && !expect["of"].is_string()) return "'of' needs an object path";
  for (const BodyKind& kind : kKinds) {
    if (!expect.contains(kind.key)) continue;
    if (auto problem = kind.shape(expect[kind.key], expect); !problem.empty()) return problem;
  }
  return {};
}

// Kinds in one expectation are joined by "and": the first that fails supplies the message, and the
// later ones are not run.
std::string CheckBodyExpectation(platform::World& world, const json& expect) {
  for (const BodyKind& kind : kKinds) {
    if (!expect.contains(kind.key)) continue;
    if (auto why = kind.check(world, expect[kind.key], expect); !why.empty()) return why;
  }
  return {};
}

}  // namespace app
