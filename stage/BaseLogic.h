#pragma once
// BaseLogic: one scripted step of a stage (play an animation, move something, set flags...).
// Stage objects and flag events call Execution(); most kinds continue with their after-logics
// when they finish, so a chain of components forms a script.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace game {

class BaseLogic : public platform::Behaviour {
 public:
  /// The actions that follow this one, run in order.
  std::vector<platform::Ref<BaseLogic>> _afterLogics;

  /// Run the action. Returns at once; actions that take time go on in later frames.
  virtual void Execution();
  /// Execute every after-logic in order, each to its own return.
  void PerformAfterLogics();

  /// Longest chain of logics continuing at once inside one another; deeper chains are cut
  /// with an error (a chain that lists itself would otherwise never end).
  static constexpr int kMaxChainDepth = 64;
  /// Most logics run at once from one outermost Run(); the rest of a longer chain is cut with
  /// one error (a logic listed twice in a cycle would otherwise run for ever).
  static constexpr int kMaxChainSteps = 4096;

  /// How every caller runs a logic: Execution() under the chain-depth guard.
  static void Run(BaseLogic& logic);
};

}  // namespace game
