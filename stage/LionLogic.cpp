/*
 * Starts a pose on the lion and, if the lion calls back, runs the follow-up logic.
 */
#include "stage/LionLogic.h"

#include "platform/core/RequiredRef.h"

namespace game {

void LionLogic::Execution() {
  Lion* lion = platform::RequiredRef(*this, _lion, "LionLogic", "_lion");
  if (!lion) return;
  lion->Play(_animType, [self = platform::Ref<LionLogic>(this)] {
    LionLogic* logic = self.Get();
    if (!logic) return;
    // Optional: without a follow-up the chain ends here.
    if (BaseLogic* after = logic->_afterAnimLogic.Get()) Run(*after);
  });
}

}  // namespace game
