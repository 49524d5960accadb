#include "stage/BaseLogic.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace game {

namespace {
// The chain being run on this World's main thread: how deep Execution calls nest, how many
// ran since the outermost one began, and whether the chain has been cut.
struct ChainDepth final : platform::WorldService {
  int depth = 0;
  int steps = 0;
  bool cut = false;
};
}  // namespace

void BaseLogic::Execution() { PerformAfterLogics(); }

void BaseLogic::PerformAfterLogics() {
  // Copy: an after-logic may edit this list (or destroy this object) while the chain runs.
  const auto after = _afterLogics;
  for (const auto& ref : after) {
    if (BaseLogic* logic = ref.Get()) Run(*logic);
  }
}

void BaseLogic::Run(BaseLogic& logic) {
  auto& chain = logic.GetWorld().Service<ChainDepth>();
  if (chain.depth == 0) {
    chain.steps = 0;
    chain.cut = false;
  }
  if (chain.cut) return;
  if (chain.depth >= kMaxChainDepth) {
    logic.GetWorld().GetLog().Error("Logic chain at '" + logic.GetGameObject().Name() +
                                    "' is nested too deeply (a cycle of after-logics?); cut here.");
    return;
  }
  // A logic listed twice in a circle doubles the chain at every turn: the depth cut alone
  // would still leave billions of steps. Past the budget the rest of the chain is dropped.
  if (++chain.steps > kMaxChainSteps) {
    chain.cut = true;
    logic.GetWorld().GetLog().Error("Logic chain at '" + logic.GetGameObject().Name() + "' ran " +
                                    std::to_string(kMaxChainSteps) +
                                    " steps at once (a logic listed twice in a cycle of after-logics?); the rest is cut.");
    return;
  }
  ++chain.depth;
  logic.Execution();
  --chain.depth;
}

}  // namespace game
