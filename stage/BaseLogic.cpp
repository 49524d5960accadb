#include "stage/BaseLogic.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace game {

namespace {
// Depth of Execution calls nested inside one another on this World's main thread.
struct ChainDepth final : platform::WorldService {
  int depth = 0;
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
  if (chain.depth >= kMaxChainDepth) {
    logic.GetWorld().GetLog().Error("Logic chain at '" + logic.GetGameObject().Name() +
                                    "' is nested too deeply (a cycle of after-logics?); cut here.");
    return;
  }
  ++chain.depth;
  logic.Execution();
  --chain.depth;
}

}  // namespace game
