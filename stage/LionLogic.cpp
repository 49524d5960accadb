#include "stage/LionLogic.h"

#include "stage/RequiredRef.h"

namespace game {

void LionLogic::Execution() {
  Lion* lion = RequiredRef(*this, _lion, "LionLogic", "_lion");
  if (!lion) return;
  lion->Play(_animType, [self = platform::Ref<LionLogic>(this)] {
    LionLogic* logic = self.Get();
    if (!logic) return;
    if (BaseLogic* after = logic->_afterAnimLogic.Get()) Run(*after);
  });
}

}  // namespace game
