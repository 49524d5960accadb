/*
 * Register gives the animation service a factory that builds a behaviour from JSON fields;
 * OnStateEnter later clears the named parameter on the animator it is given.
 */
#include "screens/playback/AnimationSetBool.h"

#include "platform/animation/AnimationService.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace game {

void AnimationSetBool::OnStateEnter(platform::Animator& animator, const platform::AnimatorStateInfo&, int) {
  animator.SetBool(m_boolName, false);
}

}  // namespace game

namespace game {

void AnimationSetBool::Register(platform::World& world) {
  world.Service<platform::AnimationService>().RegisterStateBehaviour(
      "AnimationSetBool",
      [](const nlohmann::json& fields) -> platform::Result<std::shared_ptr<platform::StateBehaviour>> {
        // A new object per call, so that states naming different parameters do not share one
        // m_boolName.
        auto behaviour = std::make_shared<AnimationSetBool>();
        const auto name = fields.find("m_boolName");
        // Checked first because get<std::string>() throws on a value that is not a string.
        if (name == fields.end() || !name->is_string()) {
          return platform::MakeError("AnimationSetBool needs \"m_boolName\": the bool parameter to clear");
        }
        behaviour->m_boolName = name->get<std::string>();
        return std::shared_ptr<platform::StateBehaviour>(std::move(behaviour));
      });
}

}  // namespace game
