#pragma once
// Play-script expectations about a character's body: where an object is, which ability the
// character runs, what its animator plays, whether it stands on ground, how much health it
// has, where its hands and feet are pulled. Kept apart from the stage expectations of PlayScript.cpp, which asks here for the keys
// these kinds own, checks their shape when a script is read and runs them with the others.
//
//   {"position": "Character", "near": [0, 0, 40], "tolerance": 1}   (null skips an axis)
//   {"position": "Character", "above": 3}          {"position": "Character", "below": 0.5}
//   {"ability": "CrawlAbility"}                    {"ability": null}   (none active)
//   {"state": "Crawl", "layer": 0}                 (full, in-layer or short name; layer index or name)
//   {"grounded": true}
//   {"health": 100}                                {"health": {"atLeast": 1, "atMost": 60}}
//   {"ikGoal": "LeftHand", "near": [null, 2.5, 6], "tolerance": 0.05, "weight": {"atLeast": 0.9}}
//                                                  (where the last IK pass put a hand or foot goal)
//   "of": an object path naming the character (default: the object tagged "Player").

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {
class World;
}
namespace game {
class ThirdPersonSystem;
}

namespace app {

/// True for the keys the body expectations own.
bool IsBodyExpectationKey(std::string_view key);
/// Empty when the body keys of `expect` are well formed, else what is wrong.
std::string CheckBodyExpectationShape(const nlohmann::json& expect);
/// Check the body keys of `expect` now: empty when they all hold, else what was found.
std::string CheckBodyExpectation(platform::World& world, const nlohmann::json& expect);

/// The active ability of a character by its content type name ("CrawlAbility"), "-" for none.
std::string ActiveAbilityTypeName(platform::World& world, const game::ThirdPersonSystem& system);

}  // namespace app
